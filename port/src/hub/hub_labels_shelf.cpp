// The disc-label page's shelf: the built-in looks, the user's pictures by last use and the
// add tile as round tiles, each showing the disc as that choice would dress it. Tiles are
// drawn from small copies made off the main thread and keep their texture address until
// their look changes, so a rebuild of the row costs little.
#include <stdio.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hub_internal.h"
#include "hub_labels.h"
#include "pc_text.h"
#include "rml_tree.h"

namespace hub {
namespace labels {
namespace {

// Turns s_page.order into markup for the shelf row and, while it is open, the grid of all
// pictures. build_shelf has tile_rml write each tile, and tile_rml calls make_thumb only when the
// cached Thumb is not ready; make_thumb gets most looks from label_at. A picture whose small copy
// has not arrived shows a placeholder until a later build. Other code reports a changed look
// through thumb_stale and sets shelf_dirty to have the row built again.
const disc_label::Rgba& classic_at(int side) {
  auto it = s_page.classic.find(side);
  if (it != s_page.classic.end()) return it->second;
  Picture art;
  if (load_svg("discs/brekkaton-classic.svg", side, art, {})) tessaron_hole(art);
  // Kept even when the drawing did not load, so it is tried once for each size; label_at falls
  // back to the hub's own look if there are no pixels.
  return s_page.classic[side] = to_rgba(std::move(art));
}

disc_label::Rgba holed(disc_label::Rgba&& pic) {
  Picture p = to_picture(std::move(pic));
  tessaron_hole(p);
  return to_rgba(std::move(p));
}

std::string tile_name(const std::string& key) {
  if (key == "velmaris") return tx("label.name.velmaris");
  if (key == "classic") return tx("label.name.classic");
  if (key == "banner") return tx("label.name.banner");
  if (key == kDraft) return tx("label.name.new");
  return shelf_name(key_file(key));
}

// Makes the tile's picture when its look may have changed; false leaves it not ready.
void make_thumb(const std::string& key, Thumb& thumb) {
  disc_label::Rgba pic;
  if (key == "velmaris") {
    pic = s_page.own_thumb;
  } else if (key == "classic" || key == "banner") {
    pic = label_at(key, s_page.frame_thumb, {}, s_page.own_thumb);
  } else if (key == kDraft) {
    // A draft has no stored file to ask a small copy of, so its tile is drawn from the editor's
    // working picture.
    pic = label_at(key, s_page.frame_thumb, s_page.work, s_page.own_thumb);
  } else {
    const std::string file = key_file(key);
    auto it = s_page.small.find(file);
    if (it == s_page.small.end()) {
      // The tile stays not ready, and a later build looks for the copy again.
      request_small(file);
      return;
    }
    // An entry without pixels keeps the placeholder and is not requested again.
    if (it->second.px.empty()) return;
    pic = label_at(key, s_page.frame_thumb, it->second, s_page.own_thumb);
  }
  thumb.pic = to_picture(std::move(pic));
  thumb.ready = true;
  // Raised only when a picture was made, since the number is part of the texture address.
  ++thumb.ver;
}

}  // namespace

// Takes the pixels by moving them, so the picture passed in must not be drawn from afterwards;
// to_picture does the same the other way.
disc_label::Rgba to_rgba(Picture&& p) {
  disc_label::Rgba r;
  r.w = p.w;
  r.h = p.h;
  r.px = std::move(p.px);
  return r;
}

Picture to_picture(disc_label::Rgba&& p) {
  Picture r;
  r.w = p.w;
  r.h = p.h;
  r.px = std::move(p.px);
  return r;
}

// Rebuilds the order from stored entries, latest use first, with equal times kept in stored order.
// A draft is not among them; start_draft puts it in.
void order_shelf() {
  s_page.order = {"velmaris", "classic", "banner"};
  std::vector<disc_label::Entry> entries = disc_label::entries();
  std::stable_sort(entries.begin(), entries.end(),
                   [](const disc_label::Entry& a, const disc_label::Entry& b) { return a.used > b.used; });
  for (const disc_label::Entry& e : entries) s_page.order.push_back("picture:" + e.file);
}

std::vector<std::string> shelf_visible() {
  std::vector<std::string> keys;
  int pictures = 0;
  for (const std::string& key : s_page.order) {
    if (!is_editable(key)) {
      keys.push_back(key);
    } else if (pictures < kShelfPictures) {
      keys.push_back(key);
      ++pictures;
    }
  }
  return keys;
}

std::vector<std::string> shelf_pictures() {
  std::vector<std::string> keys;
  for (const std::string& key : s_page.order) {
    if (is_editable(key)) keys.push_back(key);
  }
  return keys;
}

// A tile already on the row keeps its position. Only a hidden one is moved to just after the
// built-in looks, which pushes the last shown picture off the row.
void ensure_visible() {
  if (!is_picture_key(s_wear)) return;
  const std::vector<std::string> shown = shelf_visible();
  if (std::find(shown.begin(), shown.end(), s_wear) != shown.end()) return;
  std::erase(s_page.order, s_wear);
  s_page.order.insert(s_page.order.begin() + std::min<ptrdiff_t>(kBuiltIns, ptrdiff_t(s_page.order.size())), s_wear);
  s_page.shelf_dirty = true;
}

std::string add_tile() {
  return "<div class=\"lt\" id=\"l-add\"><div class=\"ring\"><div class=\"ltile plus\">+</div></div><div class=\"ln\">" +
         vask::ui::rml_escape(tx("label.tile.add")) + "</div></div>";
}

std::string tile_rml(const std::string& key, int index) {
  Thumb& thumb = s_thumbs[key];
  // 0 means no number yet. The counter only goes up, so a tile made again after drop_thumb does
  // not reuse an old address.
  if (thumb.id == 0) thumb.id = s_page.next_thumb_id++;
  if (!thumb.ready) make_thumb(key, thumb);
  std::string picture;
  if (!thumb.ready) {
    picture = "<div class=\"lph\"></div>";
  } else {
    const std::string address = "label://t/" + std::to_string(thumb.id) + "/" + std::to_string(thumb.ver);
    // Released only when the address differs: going from version 3 to 4 lets go of 3, while an
    // unchanged tile keeps its texture.
    if (!thumb.shown.empty() && thumb.shown != address && s_ui != nullptr) s_ui->release_texture(thumb.shown);
    thumb.shown = address;
    picture = "<img src=\"" + address + "\"/>";
  }
  std::string badge;
  // The badge follows the disc really worn and the "on" class follows s_wear; the two differ while
  // a draft is open.
  if (key == disc_label::wearing(kLabelGame)) {
    badge = "<div class=\"onhub\"><span>" + vask::ui::rml_escape(tx("label.on_hub")) + "</span></div>";
  }
  return std::string("<div class=\"lt") + (key == s_wear ? " on" : "") + "\" id=\"lk-" + std::to_string(index) +
         "\"><div class=\"ring\">" + picture + "<img class=\"edge\" src=\"hubicon://ring\"/>" + badge +
         "</div><div class=\"ln\">" + vask::ui::rml_escape(tile_name(key)) + "</div></div>";
}

void build_shelf() {
  // Cleared before building, so a mark set during the build is kept for the next one.
  s_page.shelf_dirty = false;
  std::string row;
  const auto index_of = [](const std::string& key) {
    // Counts in the full order, not along the row, so a picture has the same number in the row and
    // in the grid.
    return int(std::find(s_page.order.begin(), s_page.order.end(), key) - s_page.order.begin());
  };
  for (const std::string& key : shelf_visible()) row += tile_rml(key, index_of(key));
  const std::vector<std::string> pictures = shelf_pictures();
  const int n = int(pictures.size());
  if (n > kShelfPictures) {
    row += "<div class=\"lt\" id=\"l-all\"><div class=\"ring\"><div class=\"ltile\">" +
           vask::ui::rml_escape(tx("label.tile.all_short")) + "</div></div><div class=\"ln\">" +
           vask::ui::rml_escape(tx("label.tile.all", {{"n", std::to_string(n)}})) + "</div></div>";
  }
  row += add_tile();
  set_text("lshelf", row);
  set_body_class("labelsmany", n > kShelfPictures);
  if (!s_page.all) return;
  std::string grid = add_tile();
  for (const std::string& key : pictures) grid += tile_rml(key, index_of(key));
  set_text("lgrid", grid);
  set_text("lcount", vask::ui::rml_escape(tx_count("label.count", n)));
}

std::string shelf_name(const std::string& file) {
  std::string name = stem_of(file);
  // Lengths are in bytes, so names with accented letters are shortened after fewer letters.
  if (name.size() <= 14) return name;
  // The loop below steps back from the middle of a UTF-8 character: if a two-byte letter fills
  // bytes 12 and 13, the cut moves to 12 and the letter is left out whole. The bytes added at the
  // end are an ellipsis.
  size_t cut = 13;
  while (cut > 0 && (uint8_t(name[cut]) & 0xC0) == 0x80) --cut;
  return name.substr(0, cut) + "\xE2\x80\xA6";
}

// Keeps the number, version and shown address, so tile_rml can still release the old texture when
// it draws the new one.
void thumb_stale(const std::string& key) {
  if (auto it = s_thumbs.find(key); it != s_thumbs.end()) it->second.ready = false;
}

// The texture is released here because the address is lost with the entry.
void drop_thumb(const std::string& key) {
  auto it = s_thumbs.find(key);
  if (it == s_thumbs.end()) return;
  if (!it->second.shown.empty() && s_ui != nullptr) s_ui->release_texture(it->second.shown);
  s_thumbs.erase(it);
}

// Gives the disc as the key would dress it, at the frame's size, and falls back to own when the
// art or picture has no pixels.
disc_label::Rgba label_at(const std::string& key, const disc_label::Rgba& frame, const disc_label::Rgba& pic,
                          const disc_label::Rgba& own) {
  if (key == "classic") {
    const disc_label::Rgba& art = classic_at(frame.w);
    return art.px.empty() ? own : art;
  }
  if (key == "banner") {
    disc_label::Rgba out;
    // Used only when the buffer holds exactly one full image of 4 bytes a pixel; otherwise
    // compose_banner is told there is none.
    const bool banner = s_banner.size() == size_t(kBannerW) * kBannerH * 4;
    disc_label::compose_banner(banner ? s_banner.data() : nullptr, frame, out);
    return holed(std::move(out));
  }
  if (is_editable(key) && !pic.px.empty()) {
    disc_label::Rgba out;
    // place_of gives the unsaved place for the worn picture, so its tile follows the edit before
    // it is saved.
    disc_label::compose_picture(pic, place_of(key), frame, out);
    return holed(std::move(out));
  }
  return own;
}

}  // namespace labels
}  // namespace hub

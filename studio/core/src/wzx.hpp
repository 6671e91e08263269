// The state behind a VaskWzx, shared by the script reader, its timing and the run that
// measures a script: the copied file, the entries as records, the banks the file embeds
// and the decoded records of the effects the studio draws itself.
#pragma once

#include <map>
#include <vector>

#include "internal.hpp"

struct VaskWzx {
  struct Bolt {
    VaskWzxBolt p{};
    vask::Bytes rgba;
  };
  struct Warp {
    VaskWzxWarp p{};
    vask::Bytes rgba;
  };

  vask::Bytes data;
  VaskWzxHeader header{};
  std::vector<VaskWzxEntry> entries;
  std::vector<VaskParticleBank*> banks;
  std::vector<int> bank_of;
  std::map<int, VaskWzxFade> fades;
  std::map<int, size_t> model_at;
  std::map<int, Bolt> bolts;
  std::map<int, VaskWzxBlur> blurs;
  std::map<int, VaskWzxBillboard> billboards;
  std::map<int, VaskWzxLeaves> leaves;
  std::map<int, VaskWzxEnvMap> envmaps;
  std::map<int, Warp> warps;

  VaskWzx() = default;
  VaskWzx(const VaskWzx&) = delete;
  VaskWzx& operator=(const VaskWzx&) = delete;
  ~VaskWzx();
};

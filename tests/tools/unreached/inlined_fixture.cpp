// Functions of one object as the product writes them: a helper every call of which the
// compiler inlines, one it keeps out of line, a class whose constructor is inlined, and a
// C entry point and a function of an anonymous namespace that inline a helper.
// Each does work of its own (a call outside), so that its inlined copy has code.
void fixture_note(const char* what, int value);

int fixture_twice(int v) {
  fixture_note("twice", v);
  return v * 2;
}

__attribute__((noinline)) int fixture_kept_apart(int v) {
  fixture_note("apart", v);
  return v + 7;
}

struct FixtureCounter {
  explicit FixtureCounter(int start);
  int value;
};

FixtureCounter::FixtureCounter(int start) : value(start + 1) { fixture_note("counter", start); }

int fixture_entry(int v) {
  FixtureCounter counter(v);
  return fixture_twice(counter.value) + fixture_kept_apart(v);
}

int fixture_thrice(int v) {
  fixture_note("thrice", v);
  return v * 3;
}

extern "C" int fixture_c_entry(int v) { return fixture_thrice(v) + 1; }

int fixture_four(int v) {
  fixture_note("four", v);
  return v * 4;
}

namespace {
__attribute__((noinline)) int fixture_local(int v) { return fixture_four(v) - 1; }
}  // namespace

int (*fixture_pick())(int) { return fixture_local; }

// A planted fault for the engine log format check: never compiled.
void planted(unsigned id, unsigned count) {
  KXlogWrite("fixture: wave %d of %d\n", int(id), int(count));
  KXlogWrite("fixture: wave %u has no data\n", id);
}

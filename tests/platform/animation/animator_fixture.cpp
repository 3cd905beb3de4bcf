/*
 * Turns the calls a probe or state behaviour receives into text that tests can compare.
 */
#include "animator_fixture.h"

namespace horde {

HORDE_DEFINE_COMPONENT(EventProbe)
void EventProbe::Describe(TypeBuilder<EventProbe>& b) {
  b.Op("Ping", &EventProbe::Ping)
      .Op("Pong", &EventProbe::Pong)
      .Op("Count", &EventProbe::Count)
      .Op("Scale", &EventProbe::Scale)
      .Op("Say", &EventProbe::Say);
}

// Adds one entry to both vectors, so calls and times share indices until one is cleared alone; -1
// marks a missing Animator.
void EventProbe::Record(const std::string& call) {
  calls.push_back(call);
  Animator* a = GetComponent<Animator>();
  times.push_back(a ? a->GetNormalizedTime(0) : -1.0f);
}

// Two decimals keep the text predictable: 0.25 gives "Scale:0.25", where std::to_string would give
// "0.250000".
void EventProbe::Scale(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "Scale:%.2f", v);
  Record(text);
}

std::vector<std::string>* EntryProbe::journal = nullptr;
HORDE_DEFINE_STATE_BEHAVIOUR(EntryProbe)
void EntryProbe::Describe(TypeBuilder<EntryProbe>& b) {
  b.Field("label", &EntryProbe::label);
}

void EntryProbe::OnStateEnter(Animator&, int layer) {
  if (journal) journal->push_back(label + "@" + std::to_string(layer));
}

}  // namespace horde

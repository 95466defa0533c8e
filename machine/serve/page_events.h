// A page update as server-sent events, each one line of JSON:
//   event: hello       {"width":640,"height":480}            a new screen: start afresh
//   event: screen      {"rects":[{"x":..,"y":..,"w":..,"h":..,"png":"BASE64"}]}
//   event: transcript  {"lines":["[      0.000] program started: LVDEMO", ...]}
//   event: drives      {"drives":[{"letter":"A","kind":"removable","label":"",
//                       "disks":["Lumivex Disk 1"],"inserted":0}, ...]}
//   event: state       {"phase":"waiting","detail":"\"Lumivex Demo\"","ok":true,"outcome":""}
//                      phase: starting, running (a program works), waiting (for
//                      the person's input), ended; an installation's outcome
//                      at its end ("completed", "failed", "cancelled"), with
//                      the reason as its detail
#pragma once

#include <string>

#include "machine/serve/live_state.h"

namespace machine::serve {

std::string page_events(const PageUpdate& update);

}  // namespace machine::serve

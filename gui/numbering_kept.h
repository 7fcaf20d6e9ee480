#pragma once
// Loading a model renumbers the process-wide element counter: a model the
// editor loads on the side (to calculate it) puts the editor's counter back
// however it ends.
#include "rel_base_light.h"

class NumberingKept {
public:
    NumberingKept() : kept(rel::rel_elements_count) {}
    ~NumberingKept() { rel::rel_elements_count = kept; }
    NumberingKept(const NumberingKept &) = delete;
    NumberingKept &operator=(const NumberingKept &) = delete;

private:
    const int kept;
};

#pragma once

#include <functional>

// Links between windows and data modules that can be made only once every instance exists:
// a window created before the data module it shows registers the linking step from its
// constructor, and whoever creates the instances runs the waiting steps after the last one.
namespace LateLinks
{
    // Keeps the step until linkAll().
    void whenAllExist(std::function<void()> link);
    // Runs every waiting step once, in the order registered; a step may register another,
    // which runs too.
    void linkAll();
    // Forgets the waiting steps: the instances they would link are going away.
    void discard();
}

#pragma once

// Whether the map in the control holds edits no file keeps, and the question asked before an
// action would throw them away.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "UserPrompts.h"
#include "plotara/IPlotara.h"

namespace trovik::demo {

class UnsavedChanges {
public:
    // `prompts` is the window's, which tests and the screenshot mode replace.
    UnsavedChanges(plotara::IPlotara& control, const std::unique_ptr<IUserPrompts>& prompts);

    // The map with this map array is kept: just loaded, made or saved.
    void MarkKept(std::vector<uint8_t> map);
    // No file keeps the map the control holds now (a recovered copy).
    void MarkUnkept();

    // The map array when the map is not the one kept, else nothing; throws what the control's
    // GetMapArray throws.
    std::optional<std::vector<uint8_t>> UnsavedMap() const;
    // A map that cannot be written as a map array counts as unsaved.
    bool HasUnsavedEdits() const;

    // Asked before an action that would replace or drop the map; true when it may go on.
    // Without unsaved edits it goes on at once. With them the person is asked "Save changes to
    // <map name>?": Save runs `save` (the Save box) and goes on only if the map is kept then
    // (a picture keeps no map), Discard goes on, Cancel stops.
    bool MayDiscard(const std::function<void()>& save);

private:
    plotara::IPlotara& control_;
    const std::unique_ptr<IUserPrompts>& prompts_;
    std::optional<std::vector<uint8_t>> kept_;  // the map array a file keeps; none: no file
};

}  // namespace trovik::demo

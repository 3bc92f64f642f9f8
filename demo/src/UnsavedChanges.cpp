/*
 * Tells whether the control's map differs from the map array last marked as kept, by comparing a
 * fresh GetMapArray byte for byte with the stored array, and asks the person before such a
 * difference would be lost.
 */
#include "UnsavedChanges.h"

#include <exception>
#include <utility>

#include <QString>

namespace trovik::demo {

UnsavedChanges::UnsavedChanges(plotara::IPlotara& control,
                               const std::unique_ptr<IUserPrompts>& prompts)
    : control_(control), prompts_(prompts) {}

void UnsavedChanges::MarkKept(std::vector<uint8_t> map) {
    kept_ = std::move(map);
}

void UnsavedChanges::MarkUnkept() {
    kept_.reset();
}

std::optional<std::vector<uint8_t>> UnsavedChanges::UnsavedMap() const {
    std::vector<uint8_t> map = control_.GetMapArray();
    // With nothing kept, every map counts as unsaved, an empty one too.
    if (kept_ && map == *kept_) {
        return std::nullopt;
    }
    return map;
}

bool UnsavedChanges::HasUnsavedEdits() const {
    try {
        return UnsavedMap().has_value();
    } catch (const std::exception&) {
        return true;
    }
}

bool UnsavedChanges::MayDiscard(const std::function<void()>& save) {
    if (!HasUnsavedEdits()) {
        return true;
    }
    const QString name = QString::fromStdU16String(control_.mapName());
    const QString question = name.isEmpty() ? QStringLiteral("Save changes to the map?")
                                            : QStringLiteral("Save changes to %1?").arg(name);
    switch (prompts_->AskSaveChanges(question)) {
        case SaveChoice::Save:
            save();
            // Asked again after saving: a save that marks no new kept array, such as a picture or
            // a cancelled box, still stops the action.
            return !HasUnsavedEdits();
        case SaveChoice::Discard:
            return true;
        case SaveChoice::Cancel:
            break;
    }
    return false;
}

}  // namespace trovik::demo

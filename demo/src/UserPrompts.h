#pragma once

// What the windows ask of the person at the screen: message boxes, the open and save file
// boxes, the colour picker and the dialogs themselves. The windows know only this interface,
// so tests answer for the person and the screenshot mode writes messages to standard error.

#include <cstdint>
#include <optional>

#include <QString>

class QDialog;
class QFileDialog;
class QWidget;

namespace trovik::demo {

// The save box's filters, in the order the box lists them.
enum class SaveFilter { Map = 1, Jpeg = 2, Bitmap = 3, Png = 4 };

// The answers to the question asked before unsaved edits would be lost.
enum class SaveChoice { Save, Discard, Cancel };

struct SaveTarget {
    QString path;
    int filter;  // 1-based position of the chosen filter (SaveFilter)
};

class IUserPrompts {
public:
    virtual ~IUserPrompts() = default;
    virtual void ShowMessage(const QString& text) = 0;
    // The map file to open, or nothing when the person cancels.
    virtual std::optional<QString> ChooseMapToOpen() = 0;
    // The file to save and the chosen filter, or nothing when the person cancels.
    virtual std::optional<SaveTarget> ChooseSaveTarget() = 0;
    // A map picture (JPEG, bitmap or PNG) to open, or nothing when the person cancels.
    virtual std::optional<QString> ChoosePictureToOpen() = 0;
    // A colour (0x00BBGGRR) from a picker that opens with no colour of its own, or nothing
    // when the person cancels.
    virtual std::optional<uint32_t> ChooseColor() = 0;
    // Runs a dialog modally; true when the person leaves it with Ok.
    virtual bool RunDialog(QDialog& dialog) = 0;
    // A question with the buttons Save, Discard and Cancel; Escape answers Cancel.
    virtual SaveChoice AskSaveChanges(const QString& question) = 0;
    // A question with the buttons Yes and No; Escape answers No.
    virtual bool AskYesNo(const QString& question) = 0;
};

// Modal Qt boxes over `parent`.
class DialogPrompts final : public IUserPrompts {
public:
    explicit DialogPrompts(QWidget* parent) : parent_(parent) {}
    void ShowMessage(const QString& text) override;
    std::optional<QString> ChooseMapToOpen() override;
    std::optional<SaveTarget> ChooseSaveTarget() override;
    std::optional<QString> ChoosePictureToOpen() override;
    std::optional<uint32_t> ChooseColor() override;
    bool RunDialog(QDialog& dialog) override;
    SaveChoice AskSaveChanges(const QString& question) override;
    bool AskYesNo(const QString& question) override;

private:
    // The boxes' caption: the window's.
    QString Title() const;

    QWidget* parent_;
};

// Messages to standard error, file boxes, pickers, dialogs and questions always cancelled:
// for runs without a person.
class StandardErrorPrompts : public IUserPrompts {
public:
    void ShowMessage(const QString& text) override;
    std::optional<QString> ChooseMapToOpen() override { return std::nullopt; }
    std::optional<SaveTarget> ChooseSaveTarget() override { return std::nullopt; }
    std::optional<QString> ChoosePictureToOpen() override { return std::nullopt; }
    std::optional<uint32_t> ChooseColor() override { return std::nullopt; }
    bool RunDialog(QDialog&) override { return false; }
    SaveChoice AskSaveChanges(const QString&) override { return SaveChoice::Cancel; }
    bool AskYesNo(const QString&) override { return false; }
};

// The file name extension a name typed without one gets under the chosen save filter.
QString DefaultSuffixFor(int filter);

// The save box's filters, its overwrite question and its default extension, which follows the
// chosen filter.
void PrepareSaveBox(QFileDialog& box);

}  // namespace trovik::demo

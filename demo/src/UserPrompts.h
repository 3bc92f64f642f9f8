#pragma once

// What the main window asks of the person at the screen: message boxes and the open and save
// file boxes. The window knows only this interface, so tests answer for the person and the
// screenshot mode writes messages to standard error.

#include <optional>

#include <QString>

class QFileDialog;
class QWidget;

namespace trovik::demo {

// The save box's filters, in the order the box lists them.
enum class SaveFilter { Map = 1, Jpeg = 2, Bitmap = 3, Png = 4 };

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
};

// Modal Qt boxes over `parent`.
class DialogPrompts final : public IUserPrompts {
public:
    explicit DialogPrompts(QWidget* parent) : parent_(parent) {}
    void ShowMessage(const QString& text) override;
    std::optional<QString> ChooseMapToOpen() override;
    std::optional<SaveTarget> ChooseSaveTarget() override;

private:
    QWidget* parent_;
};

// Messages to standard error, file boxes always cancelled: for runs without a person.
class StandardErrorPrompts final : public IUserPrompts {
public:
    void ShowMessage(const QString& text) override;
    std::optional<QString> ChooseMapToOpen() override { return std::nullopt; }
    std::optional<SaveTarget> ChooseSaveTarget() override { return std::nullopt; }
};

// The file name extension a name typed without one gets under the chosen save filter.
QString DefaultSuffixFor(int filter);

// The save box's filters, its overwrite question and its default extension, which follows the
// chosen filter.
void PrepareSaveBox(QFileDialog& box);

}  // namespace trovik::demo

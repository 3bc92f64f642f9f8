#pragma once

// The New map dialog: a name and either one of four map sizes or a picture to lay under the
// graph. It checks nothing; the main window starts the map from its answer.

#include <array>
#include <cstdint>

#include "DemoDialog.h"

namespace trovik::demo {

class IUserPrompts;

// Numeric ids of the dialog's controls.
enum NewMapId : int32_t {
    kNewMapNameEdit = 1039,
    kNewMapSizeList = 1075,
    kNewMapImageField = 1076,
    kNewMapOk = 1077,
    kNewMapCancel = 1078,
    kNewMapImageButton = 1079,
};

class CNewMapDlg final : public DemoDialog {
    Q_OBJECT

public:
    // The Size list's entry that sizes the map by a picture.
    static constexpr int32_t kBasedOnImage = 4;

    CNewMapDlg(IUserPrompts& prompts, QWidget* parent);

    // What Ok hands back.
    const QString& mapName() const { return m_mapName; }
    int32_t sizeChoice() const { return m_sizeChoice; }  // 0 ... 3 a size, 4 a picture
    int32_t width(int32_t choice) const { return m_widths[choice]; }
    int32_t height(int32_t choice) const { return m_heights[choice]; }
    const QString& imagePath() const { return m_imagePath; }

    // Starts the dialog on "Based on image..." with `path` chosen, as for a dropped picture.
    void PresetPicture(const QString& path);

private:
    void ChooseSize(int32_t choice);
    void ChoosePicture();
    void StoreBoundValues();
    void ShowBoundValues();
    void Ok();

    IUserPrompts& m_prompts;
    std::array<int32_t, 4> m_widths{};  // filled when the dialog starts
    std::array<int32_t, 4> m_heights{};
    int32_t m_sizeChoice = 0;
    // Bound values: stored from the screen by StoreBoundValues, shown by ShowBoundValues.
    QString m_imagePath;
    QString m_mapName = QStringLiteral("New map");
};

}  // namespace trovik::demo

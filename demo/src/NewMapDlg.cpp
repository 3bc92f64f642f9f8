#include "NewMapDlg.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>

#include "CTrovikDemoDlg.h"
#include "UserPrompts.h"

namespace trovik::demo {
namespace {

using K = ControlKind;
constexpr Units DU = Units::DialogUnits;

// Template 131, in dialog units; the fields start 11 units further right (and end where they
// did) so that "Map name:" shows whole, with a gap before its field, in this system's font.
constexpr QSize kNewMapUnits{244, 120};
const ControlRow kNewMapRows[] = {
    {kNoId, K::Group, "New map", {6, 4, 233, 90}, DU},
    {kNoId, K::Label, "Map name:", {16, 20, 32, 8}, DU},
    {kNewMapNameEdit, K::Edit, "", {60, 21, 148, 13}, DU},
    {kNoId, K::Label, "Size:", {16, 44, 32, 8}, DU},
    {kNewMapSizeList, K::DropList, "", {60, 43, 81, 13}, DU},
    {kNoId, K::Label, "Image:", {16, 69, 32, 8}, DU},
    {kNewMapImageField, K::HintLine, "", {60, 67, 148, 13}, DU},
    {kNewMapImageButton, K::Button, "...", {214, 67, 18, 13}, DU},
    {kNewMapOk, K::Button, "Ok", {137, 99, 48, 16}, DU},
    {kNewMapCancel, K::Button, "Cancel", {191, 99, 48, 16}, DU},
};

constexpr std::array<int32_t, 4> kWidths = {460, 750, 800, 1024};
constexpr std::array<int32_t, 4> kHeights = {400, 414, 600, 768};

}  // namespace

CNewMapDlg::CNewMapDlg(IUserPrompts& prompts, QWidget* parent)
    : DemoDialog(kNewMapUnits, parent), m_prompts(prompts) {
    setWindowTitle(QStringLiteral("New Map"));
    BuildControls(kNewMapRows);
    m_widths = kWidths;
    m_heights = kHeights;
    auto* sizes = static_cast<QComboBox*>(Control(kNewMapSizeList));
    for (size_t i = 0; i < m_widths.size(); ++i) {
        sizes->addItem(QString::asprintf("%d x %d", m_widths[i], m_heights[i]));
    }
    sizes->addItem(QStringLiteral("Based on image..."));
    sizes->setCurrentIndex(m_sizeChoice);
    Control(kNewMapImageButton)->setEnabled(false);
    ShowBoundValues();

    connect(sizes, &QComboBox::activated, this, &CNewMapDlg::ChooseSize);
    connect(static_cast<QPushButton*>(Control(kNewMapImageButton)), &QPushButton::clicked, this,
            &CNewMapDlg::ChoosePicture);
    connect(static_cast<QLineEdit*>(Control(kNewMapNameEdit)), &QLineEdit::textEdited, this,
            &CNewMapDlg::StoreBoundValues);
    connect(static_cast<QPushButton*>(Control(kNewMapOk)), &QPushButton::clicked, this,
            &CNewMapDlg::Ok);
    connect(static_cast<QPushButton*>(Control(kNewMapCancel)), &QPushButton::clicked, this,
            &CNewMapDlg::reject);
}

void CNewMapDlg::ChooseSize(int32_t choice) {
    m_sizeChoice = choice;
    Control(kNewMapImageButton)->setEnabled(choice == kBasedOnImage);
}

void CNewMapDlg::ChoosePicture() {
    if (const std::optional<QString> path = m_prompts.ChoosePictureToOpen()) {
        m_imagePath = *path;
        ShowBoundValues();
    }
}

void CNewMapDlg::StoreBoundValues() {
    m_imagePath = static_cast<QLineEdit*>(Control(kNewMapImageField))->text();
    m_mapName = static_cast<QLineEdit*>(Control(kNewMapNameEdit))->text();
}

void CNewMapDlg::ShowBoundValues() {
    static_cast<QLineEdit*>(Control(kNewMapImageField))->setText(m_imagePath);
    static_cast<QLineEdit*>(Control(kNewMapNameEdit))->setText(m_mapName);
}

void CNewMapDlg::Ok() {
    StoreBoundValues();
    accept();
}

void CTrovikDemoDlg::StartNewMap() {
    QString name;
    QString picture;
    std::optional<QSize> size;  // none: the picture sizes the map
    {
        CNewMapDlg dialog(*m_prompts, this);
        if (!m_prompts->RunDialog(dialog)) {
            return;
        }
        name = dialog.mapName();
        const int32_t choice = dialog.sizeChoice();
        if (choice < CNewMapDlg::kBasedOnImage) {
            size = QSize(dialog.width(choice), dialog.height(choice));
        }
        picture = dialog.imagePath();
    }
    bool pictureRead = true;
    InUpdateBatch([&] {
        m_control->Clear();
        m_mapNameText = name;
        m_control->setMapName(name.toStdU16String());
        if (size) {
            m_control->SetMapSize(size->width(), size->height());
        } else {
            pictureRead = m_control->LoadImage(picture.toStdU16String());
        }
        m_control->Compile();
    });
    {
        const QSignalBlocker quiet(m_tabs);  // the switch below is the whole of it
        m_tabs->setCurrentIndex(1);
    }
    ShowTab(1);
    UpdateCaption();
    MapKept(*m_mapSnapshot);  // the empty map as the Edit map tab took it
    ShowBoundValues();
    // The control keeps the map as it was when the picture cannot be read; the person is told
    // rather than left drawing on an empty map without knowing why.
    if (!pictureRead) {
        ShowMessage(picture.isEmpty() ? QStringLiteral("No picture is chosen.")
                                      : QStringLiteral("Cannot load picture ") + picture);
    }
}

}  // namespace trovik::demo

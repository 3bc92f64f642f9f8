/*
 * Implements the shared window helpers. Clicks and choices are wired through the handler runner.
 * Other helpers set the hint text, bracket control calls in update batches, hand the map to the
 * engine and refresh the caption.
 */
#include "WindowParts.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include "DemoLayout.h"

namespace trovik::demo {

// run is copied into the lambda, so the connection does not refer to this WindowParts; with window
// as context, Qt drops the connection when the window is destroyed.
void WindowParts::Connect(int32_t id, std::function<void()> handler) const {
    QObject::connect(static_cast<QAbstractButton*>(Control(id)), &QAbstractButton::clicked, &window,
                     [run = run, handler = std::move(handler)] { run(handler); });
}

void WindowParts::ConnectChoice(int32_t id, std::function<void(int32_t)> handler) const {
    // activated fires only on a person's choice, not on setCurrentIndex.
    QObject::connect(
        static_cast<QComboBox*>(Control(id)), &QComboBox::activated, &window,
        [run = run, handler = std::move(handler)](int entry) { run([&] { handler(entry); }); });
}

void WindowParts::PressButton(int32_t id) const {
    static_cast<QAbstractButton*>(Control(id))->click();  // nothing while it is disabled
}

void WindowParts::ShowHint(const QString& text) const {
    static_cast<QLineEdit*>(Control(kHintLine))->setText(text);
}

// EndUpdate runs exactly once, whether the batch returns or throws.
void WindowParts::InUpdateBatch(const std::function<void()>& batch) const {
    control.BeginUpdate();
    try {
        batch();
    } catch (...) {
        control.EndUpdate();
        throw;
    }
    control.EndUpdate();
}

std::vector<uint8_t> HandMapToEngineOf(plotara::IPlotara& control, ITrovik& engine) {
    std::vector<uint8_t> map = control.GetMapArray();
    engine.SetMapArray(map);
    return map;
}

void WindowParts::UpdateCaption() const {
    const QString name = QString::fromStdU16String(control.mapName());
    window.setWindowTitle(QStringLiteral("Trovik Demo: ") + name);
    auto* field = static_cast<QLineEdit*>(Control(kMapNameEdit));
    // Setting identical text would reset the field while the person is typing in it.
    if (field->text() != name) {  // as the person types, the field already holds it
        field->setText(name);
    }
}

}  // namespace trovik::demo

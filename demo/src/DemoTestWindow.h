#pragma once

// The real window over the real libraries, loaded by file name as the program loads them,
// with both objects wrapped in recording decorators and the person's answers given by the
// test.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTest>

#include <deque>
#include <functional>
#include <ostream>

#include "CTrovikDemoDlg.h"
#include "CallTrace.h"
#include "ComponentLoader.h"
#include "DemoLayout.h"
#include "RecordingPlotara.h"
#include "RecordingTrovik.h"

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace trovik::demo::testing {

inline void EnsureTestApplication() {
    if (QCoreApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "demo_tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
}

// Records messages and questions; answers the file boxes, colour pickers and questions from
// queues (cancel, or No, when empty); runs a dialog by showing it and handing it to the test's
// script, and answers whether the script left it with Ok.
class AnsweringPrompts final : public IUserPrompts {
public:
    void ShowMessage(const QString& text) override { messages.push_back(text); }
    std::optional<QString> ChooseMapToOpen() override { return Next(openAnswers); }
    std::optional<SaveTarget> ChooseSaveTarget() override { return Next(saveAnswers); }

    std::optional<QString> ChoosePictureToOpen() override { return Next(pictureAnswers); }
    std::optional<uint32_t> ChooseColor() override { return Next(colorAnswers); }
    bool RunDialog(QDialog& dialog) override {
        dialog.show();
        if (dialogScript) {
            dialogScript(dialog);
        }
        const bool accepted = dialog.result() == QDialog::Accepted;
        dialog.hide();
        return accepted;
    }
    SaveChoice AskSaveChanges(const QString& question) override {
        questions.push_back(question);
        return Next(saveChoices).value_or(SaveChoice::Cancel);
    }
    bool AskYesNo(const QString& question) override {
        questions.push_back(question);
        return Next(yesNoAnswers).value_or(false);
    }

    std::vector<QString> messages;
    std::deque<QString> openAnswers;
    std::deque<SaveTarget> saveAnswers;
    std::deque<QString> pictureAnswers;
    std::deque<uint32_t> colorAnswers;
    std::vector<QString> questions;
    std::deque<SaveChoice> saveChoices;
    std::deque<bool> yesNoAnswers;
    // What the person does in the next dialogs; none leaves them as Cancel does.
    std::function<void(QDialog&)> dialogScript;

private:
    template <typename T>
    static std::optional<T> Next(std::deque<T>& answers) {
        if (answers.empty()) {
            return std::nullopt;
        }
        T answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

inline DemoObjects RealObjects() {
    return LoadDemoObjects({TROVIK_PLOTARA_LIBRARY}, {TROVIK_ENGINE_LIBRARY});
}

class DemoWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureTestApplication();
        const DemoObjects real = RealObjects();
        DemoObjects recorded;
        // The first control made is the window's; later ones are the Options previews.
        recorded.createControl = [this, real](QWidget* host) -> plotara::IPlotara* {
            if (control_ == nullptr) {
                control_ = std::make_unique<RecordingPlotara>(real.createControl(host), trace_);
                return control_.get();
            }
            preview_ =
                std::make_unique<RecordingPlotara>(real.createControl(host), trace_, "preview");
            return preview_.get();
        };
        recorded.createEngine = [this, real]() -> std::unique_ptr<ITrovik> {
            return std::make_unique<RecordingTrovik>(real.createEngine(), trace_);
        };
        window_ = std::make_unique<CTrovikDemoDlg>(recorded);
        auto prompts = std::make_unique<AnsweringPrompts>();
        prompts_ = prompts.get();
        window_->SetPrompts(std::move(prompts));
    }

    template <typename W = QWidget>
    W* Widget(int32_t id) const {
        auto* widget = qobject_cast<W*>(window_->Control(id));
        EXPECT_NE(widget, nullptr) << id;
        return widget;
    }
    void Click(int32_t id) { QTest::mouseClick(Widget(id), Qt::LeftButton); }
    // A person's choice in a drop list.
    void Choose(int32_t id, int entry) {
        auto* list = Widget<QComboBox>(id);
        list->setCurrentIndex(entry);
        emit list->activated(entry);
    }
    // Presses `button`, whose handler runs a dialog of type D, and acts in that dialog as the
    // person would; the dialog counts as left with Ok only if `act` pressed Ok.
    template <typename D>
    void OpenDialog(int32_t button, std::function<void(D&)> act) {
        prompts_->dialogScript = [act = std::move(act)](QDialog& dialog) {
            act(static_cast<D&>(dialog));
        };
        Click(button);
    }
    QString Hint() const { return Widget<QLineEdit>(kHintLine)->text(); }
    std::vector<QString> Results() const {
        std::vector<QString> items;
        auto* list = Widget<QListWidget>(kResultList);
        for (int i = 0; i < list->count(); ++i) {
            items.push_back(list->item(i)->text());
        }
        return items;
    }
    // Waits for the engine's OnSolutionIsReady to end an asynchronous run; the bound is far
    // above any run's length and never decides a result.
    void WaitForRunEnd() { QTRY_VERIFY_WITH_TIMEOUT(!window_->RunInProgress(), 120'000); }
    plotara::IPlotara& Map() { return window_->control(); }  // records its calls too

    CallTrace trace_;
    std::unique_ptr<RecordingPlotara> control_;
    std::unique_ptr<RecordingPlotara> preview_;  // of the last Options dialog
    std::unique_ptr<CTrovikDemoDlg> window_;
    AnsweringPrompts* prompts_ = nullptr;
};

}  // namespace trovik::demo::testing

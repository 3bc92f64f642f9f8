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

#include "CTrovikDemoDlg.h"
#include "CallTrace.h"
#include "ComponentLoader.h"
#include "DemoLayout.h"
#include "RecordingPlotara.h"
#include "RecordingTrovik.h"

namespace trovik::demo::testing {

inline void EnsureTestApplication() {
    if (QCoreApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "demo_tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
}

// Records messages; answers the file boxes from queues (cancel when empty).
class AnsweringPrompts final : public IUserPrompts {
public:
    void ShowMessage(const QString& text) override { messages.push_back(text); }
    std::optional<QString> ChooseMapToOpen() override {
        if (openAnswers.empty()) {
            return std::nullopt;
        }
        QString answer = openAnswers.front();
        openAnswers.pop_front();
        return answer;
    }
    std::optional<SaveTarget> ChooseSaveTarget() override {
        if (saveAnswers.empty()) {
            return std::nullopt;
        }
        SaveTarget answer = saveAnswers.front();
        saveAnswers.pop_front();
        return answer;
    }

    std::vector<QString> messages;
    std::deque<QString> openAnswers;
    std::deque<SaveTarget> saveAnswers;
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
        recorded.createControl = [this, real](QWidget* host) {
            control_ = std::make_unique<RecordingPlotara>(real.createControl(host), trace_);
            return control_.get();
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
    std::unique_ptr<CTrovikDemoDlg> window_;
    AnsweringPrompts* prompts_ = nullptr;
};

}  // namespace trovik::demo::testing

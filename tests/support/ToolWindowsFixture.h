#pragma once

#include "ShellFixture.h"

#include <QPushButton>

#include <array>
#include <memory>

// The shell on a 1200 × 900 pixel screen at 96 DPI (18000 × 13500 twips,
// so places in twips, all multiples of 15, come out exactly), with a
// checkable button attached to each of the first `Count` tool windows, as
// the main bar's buttons are.
template <std::size_t Count>
class ToolWindowsFixture : public ShellFixture {
public:
    ToolWindowsFixture() : ShellFixture(QSize(1200, 900), 96)
    {
        for (std::size_t i = 0; i < Count; ++i) {
            m_toggles[i] = std::make_unique<QPushButton>();
            m_toggles[i]->setCheckable(true);
            shell->windows().attachToggle(int(i), m_toggles[i].get());
        }
    }
    // The windows go before the buttons they check.
    ~ToolWindowsFixture() { shell.reset(); }
    ToolWindowsFixture(const ToolWindowsFixture &) = delete;
    ToolWindowsFixture &operator=(const ToolWindowsFixture &) = delete;

    QPushButton *toggle(int which) const { return m_toggles.at(std::size_t(which)).get(); }
    static constexpr int toggleCount() { return int(Count); }

    // Ends a test: the scripted answers no dialog asked for (none should be left).
    static qsizetype close(std::unique_ptr<ToolWindowsFixture> &fixture)
    {
        const qsizetype unused = fixture->dialogs.pendingAnswers();
        fixture.reset();
        return unused;
    }

private:
    std::array<std::unique_ptr<QPushButton>, Count> m_toggles;
};

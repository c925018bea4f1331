// Context menus of page windows behind one replaceable service: a wx pop-up menu in the program,
// scripted answers in tests. Without a service installed every menu is dismissed (command 0).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace platform {

struct PopupMenuItem {
    UINT id = 0;          // 0 with an empty text: a separator
    std::string text;     // Windows-1252; '&' marks the access key
    bool checked = false;
    bool enabled = true;
};

class PopupMenuService {
public:
    virtual ~PopupMenuService() = default;
    // Shows the menu at the screen point and returns the chosen command, 0 when dismissed. The
    // menu's loop serves timers and posted messages; it counts as an open dialog
    // (ModalDialogs.h), so the window that asked is still there to run the command.
    UINT TrackPopupMenu(const std::vector<PopupMenuItem>& items, POINT screenPoint);

protected:
    virtual UINT ShowPopupMenu(const std::vector<PopupMenuItem>& items, POINT screenPoint) = 0;
};

PopupMenuService& GetPopupMenuService();
// Installs a service (not owned) and returns the previous one; nullptr restores the default.
PopupMenuService* SetPopupMenuService(PopupMenuService* service);

// Answers menus with scripted commands (0 when none is queued) and keeps what was shown.
class ScopedPopupMenuRecorder : public PopupMenuService {
public:
    ScopedPopupMenuRecorder() : m_previous(SetPopupMenuService(this)) {}
    ~ScopedPopupMenuRecorder() override { SetPopupMenuService(m_previous); }
    ScopedPopupMenuRecorder(const ScopedPopupMenuRecorder&) = delete;
    ScopedPopupMenuRecorder& operator=(const ScopedPopupMenuRecorder&) = delete;

    // The command chosen from the next menu; whileShown runs first, as what the program's loop
    // delivers while the menu is open.
    void QueueAnswer(UINT command, std::function<void()> whileShown = {})
    {
        m_answers.push_back({command, std::move(whileShown)});
    }
    const std::vector<std::vector<PopupMenuItem>>& Shown() const { return m_shown; }

protected:
    UINT ShowPopupMenu(const std::vector<PopupMenuItem>& items, POINT) override
    {
        m_shown.push_back(items);
        if (m_answers.empty())
            return 0;
        Answer answer = std::move(m_answers.front());
        m_answers.erase(m_answers.begin());
        if (answer.whileShown)
            answer.whileShown();
        return answer.command;
    }

private:
    struct Answer {
        UINT command = 0;
        std::function<void()> whileShown;
    };
    PopupMenuService* m_previous;
    std::vector<Answer> m_answers;
    std::vector<std::vector<PopupMenuItem>> m_shown;
};

} // namespace platform

// Test support for the course model: a view that records what the model asks of it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "course/CourseView.h"
#include "platform/Window.h"
#include "storage/Guid.h"

namespace corvanta::testing {

// A window that keeps the commands posted or sent to it, with their senders.
class CommandWindow : public platform::Window {
public:
    std::vector<std::pair<WPARAM, LPARAM>> commands;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        commands.emplace_back(wParam, lParam);
        return TRUE;
    }
};

struct RecordedJump {
    int kind = 0;
    CGuid pageGuid;
    std::string name;
    int bookId = 0;
    int tag = 0;
};

class RecordingCourseView : public CourseView {
public:
    BOOL SetPendingJump(int kind, const CGuid& pageGuid, const std::string& targetName, int bookId,
                        int tag) override
    {
        if (refuseJumps)
            return FALSE;
        jumps.push_back({kind, pageGuid, targetName, bookId, tag});
        return TRUE;
    }
    void PostPendingJump() override { ++posts; }
    void ApplyScreenSize(int width, int height, int code) override
    {
        appliedWidth = width;
        appliedHeight = height;
        appliedCode = code;
    }
    CNavObjArray* GetBookList() override { return books; }

    bool refuseJumps = false;
    std::vector<RecordedJump> jumps;
    int posts = 0;
    int appliedWidth = 0, appliedHeight = 0, appliedCode = -100;
    CNavObjArray* books = nullptr;
};

} // namespace corvanta::testing

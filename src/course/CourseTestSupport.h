// Test support for the course model: a view that records what the model asks of it.
#pragma once

#include <string>
#include <vector>

#include "course/CourseView.h"
#include "storage/Guid.h"

namespace corvanta::testing {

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

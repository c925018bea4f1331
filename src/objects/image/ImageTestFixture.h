// Test support for the image window: pictures written by the test, a parent window that keeps
// the commands and presses it receives, a view that keeps the jumps it is asked for, and the
// painting of a window tree onto a canvas.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "course/PageTestSupport.h"
#include "objects/image/Image.h"
#include "objects/image/ImageTestSupport.h"
#include "platform/Canvas.h"
#include "platform/MessageLoop.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "storage/ContainerTestSupport.h"

namespace corvanta::testing {

// A window standing for the image's parent: it keeps every command and press it gets.
class RecordingWindow : public platform::Window {
public:
    std::vector<UINT> commands;
    std::vector<LPARAM> commandParams;
    std::vector<POINT> presses;
    std::function<void(UINT)> onCommand;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        commands.push_back(LOWORD(wParam));
        commandParams.push_back(lParam);
        if (onCommand)
            onCommand(LOWORD(wParam));
        return TRUE;
    }
    void OnLButtonDown(UINT flags, POINT point) override { presses.push_back(point); }
};

// A page's view without a shell that keeps the jumps its actions ask for.
class JumpRecordingView : public TestPageView {
public:
    struct Jump {
        int kind;
        CGuid page;
        std::string name;
        int bookId;
    };
    BOOL SetPendingJump(int kind, const CGuid& pageGuid, const std::string& targetName, int bookId,
                        int tag) override
    {
        jumps.push_back({kind, pageGuid, targetName, bookId});
        return TRUE;
    }
    BOOL ShowImageWindow(const std::string& fileName, int duration, CPmtFile* container) override
    {
        shownImages.push_back(fileName);
        return TRUE;
    }
    std::vector<Jump> jumps;
    std::vector<std::string> shownImages;
};

// The colour of picture pixel (x, y) in the test pictures: every pixel its own.
inline COLORREF PatternColour(int x, int y)
{
    return RGB((x * 7) & 0xFF, (y * 11) & 0xFF, 200);
}

// A 24-bit PNG of the size in the pattern (or the colour function given).
inline std::vector<uint8_t> MakePatternPng(int width, int height,
                                           const std::function<COLORREF(int, int)>& colour = PatternColour)
{
    PngSpec png;
    png.width = width;
    png.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const COLORREF c = colour(x, y);
            png.rows.insert(png.rows.end(), {static_cast<uint8_t>(GetRValue(c)), static_cast<uint8_t>(GetGValue(c)),
                                             static_cast<uint8_t>(GetBValue(c))});
        }
    return MakePng(png);
}

class ImageWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CImage::ClearAutoResizeLatch();
        ASSERT_TRUE(m_root.Create(nullptr, RECT{0, 0, 800, 600}, WS_VISIBLE));
    }
    void TearDown() override
    {
        platform::MessageLoop::Current().Pump();
        CImage::ClearAutoResizeLatch();
    }

    std::string WritePicture(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const std::string path = m_folder / name;
        WriteWholeFile(path, bytes);
        return path;
    }
    std::string WritePattern(const std::string& name, int width, int height)
    {
        return WritePicture(name, MakePatternPng(width, height));
    }

    // An image window on the root at the rectangle, made as the page makes its images.
    std::unique_ptr<CImage> MakeImage(const RECT& rect, int pageObject = 0)
    {
        auto image = std::make_unique<CImage>(&m_root);
        image->m_bPageObject = pageObject;
        EXPECT_TRUE(image->Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rect, &m_root, 100));
        return image;
    }

    // The whole tree painted; pixels are read in the root's coordinates.
    std::unique_ptr<platform::Canvas> Paint()
    {
        auto canvas = std::make_unique<platform::Canvas>(800, 600);
        canvas->FillSolidRect(RECT{0, 0, 800, 600}, RGB(255, 255, 255));
        m_root.PaintTree(*canvas, RECT{0, 0, 800, 600});
        canvas->Flush();
        return canvas;
    }

    TemporaryRegistry m_registry;
    TemporaryFolder m_folder;
    platform::ScopedMessageRecorder m_messages;
    RecordingWindow m_root;
};

} // namespace corvanta::testing

// Writes the sample tour course: two books with chapters, pages whose captions say where the
// learner is, and one hidden page; a third book shows a picture with hotspots and markers.
#include <cstdio>

#include "PictureBook.h"
#include "app/CourseWriting.h"
#include "platform/WinTypes.h"
#include "platform/MessageSink.h"
#include "platform/TestRegistry.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: samplecourse OUTPUT.aqc\n");
        return 2;
    }
    // The writer reads profile defaults; a private registry keeps the build from touching the
    // user's settings.
    corvanta::testing::TemporaryRegistry registry;
    platform::ScopedMessageRecorder messages;

    CoursePlan plan;
    plan.title = "Corvanta Tour";
    // Each page has a colour of its own, so that a turned page shows at a glance.
    plan.books.push_back({"TOUR.NAV", 1, "Tour",
                          {{"Welcome - Tour, chapter 1, page 1", "Getting started", 1, 0, RGB(224, 236, 255)},
                           {"Turning pages - Tour, chapter 1, page 2", "Getting started", 0, 0, RGB(255, 240, 214)},
                           {"Backstage - a hidden page", "Getting started", 0, 1, RGB(64, 64, 64)},
                           {"Books and chapters - Tour, chapter 2, page 1", "Finding your way", 1, 0,
                            RGB(222, 246, 222)},
                           {"Keys - Tour, chapter 2, page 2", "Finding your way", 0, 0, RGB(246, 226, 246)}}});
    plan.books.push_back({"MORE.NAV", 2, "More",
                          {{"More - chapter 1, page 1", "Going further", 1, 0, RGB(255, 252, 212)},
                           {"The end - More, chapter 1, page 2", "Going further", 0, 0, RGB(232, 232, 232)}}});
    if (!AddPictureBook(plan)) {
        std::fprintf(stderr, "samplecourse: cannot draw the pictures\n");
        return 1;
    }
    if (!WriteCourseFile(argv[1], plan) || !AddPictureObjects(argv[1])) {
        std::fprintf(stderr, "samplecourse: cannot write %s\n", argv[1]);
        return 1;
    }
    for (const auto& request : messages.Requests())
        std::fprintf(stderr, "samplecourse: %s\n", request.text.c_str());
    return 0;
}

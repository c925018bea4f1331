// Writes the sample tour course: two books with chapters, pages whose captions say where the
// learner is, and one hidden page; given the folder of the media fixtures, a third book shows
// sound, video and a web page of the course.
#include <cstdio>
#include <fstream>
#include <iterator>

#include "app/CourseWriting.h"
#include "platform/WinTypes.h"
#include "platform/MessageSink.h"
#include "platform/TestRegistry.h"
#include "storage/DataChunk.h"

namespace {

bool ReadFile(const std::string& path, std::vector<uint8_t>* bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

std::vector<uint8_t> ChunkImage(CDataChunk& chunk)
{
    chunk.UpdateCrc(TRUE);
    return chunk.GetHandle();
}

// A media window of the page ("VIDEO"): where it stands, its file, its play bar and auto-play.
std::vector<uint8_t> MediaWindow(RECT rect, const std::string& file, int autoPlay)
{
    CDataChunk chunk;
    chunk.SetName("VIDEO");
    chunk.SetChunkId(11000);
    chunk.SetInt(0, rect.left);
    chunk.SetInt(1, rect.top);
    chunk.SetInt(2, rect.right - rect.left);
    chunk.SetInt(3, rect.bottom - rect.top);
    chunk.SetInt(11010, 0);     // repeat
    chunk.SetInt(11008, autoPlay);
    chunk.SetInt(11003, 1);     // play bar
    chunk.SetInt(11011, 0);     // inside the course
    chunk.SetString(25, file);
    return ChunkImage(chunk);
}

// A web browser of the page ("EXPLORER") on a course file, with jumps off.
std::vector<uint8_t> WebBrowser(RECT rect, const std::string& url)
{
    CDataChunk chunk;
    chunk.SetName("EXPLORER");
    chunk.SetInt(0, rect.left);
    chunk.SetInt(1, rect.top);
    chunk.SetInt(2, rect.right - rect.left);
    chunk.SetInt(3, rect.bottom - rect.top);
    chunk.SetInt(16001, 0); // no reload
    chunk.SetInt(16002, 0); // jumps off
    chunk.SetInt(16004, 1);
    chunk.SetString(16003, url);
    return ChunkImage(chunk);
}

const char* const kTourPage =
    "<html><head><title>Corvanta Tour</title></head>"
    "<body style='font-family:sans-serif;background:#f4f8ff'>"
    "<h1>A web page of the course</h1>"
    "<p>This page and its picture are files inside the course file.</p>"
    "<img src='picture.png' width='160' height='120' alt='Test pattern'>"
    "<p><a href='https://www.example.com/'>Links lead nowhere here: jumps are off.</a></p>"
    "</body></html>";

// The media book; false when a fixture is missing.
bool AddMediaBook(const std::string& folder, CoursePlan& plan)
{
    for (const char* name : {"tone.wav", "tune.mid", "clip640.avi", "picture.png"}) {
        std::vector<uint8_t> bytes;
        if (!ReadFile(folder + "/" + name, &bytes))
            return false;
        plan.media.emplace_back(name, std::move(bytes));
    }
    plan.media.emplace_back("tour.html", std::vector<uint8_t>(kTourPage, kTourPage + std::char_traits<char>::length(kTourPage)));

    PagePlan sound{"Sound - Media, chapter 1, page 1", "Sound, video and the web", 1, 0, RGB(236, 244, 236)};
    sound.objects.push_back(MediaWindow(RECT{40, 60, 440, 86}, "tone.wav", 1));
    sound.objects.push_back(MediaWindow(RECT{40, 120, 440, 146}, "tune.mid", 0));
    PagePlan video{"Video - Media, chapter 1, page 2", "Sound, video and the web", 0, 0, RGB(24, 24, 32)};
    video.objects.push_back(MediaWindow(RECT{20, 20, 660, 526}, "clip640.avi", 0));
    PagePlan web{"Web page - Media, chapter 1, page 3", "Sound, video and the web", 0, 0, RGB(244, 244, 244)};
    web.objects.push_back(WebBrowser(RECT{20, 20, 620, 420}, "tour.html"));
    plan.books.push_back({"MEDIA.NAV", 3, "Media", {sound, video, web}});
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: samplecourse OUTPUT.aqc [MEDIA-FOLDER]\n");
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
    if (argc == 3 && !AddMediaBook(argv[2], plan)) {
        std::fprintf(stderr, "samplecourse: the media files in %s are missing\n", argv[2]);
        return 1;
    }
    if (!WriteCourseFile(argv[1], plan)) {
        std::fprintf(stderr, "samplecourse: cannot write %s\n", argv[1]);
        return 1;
    }
    for (const auto& request : messages.Requests())
        std::fprintf(stderr, "samplecourse: %s\n", request.text.c_str());
    return 0;
}

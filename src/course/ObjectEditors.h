// What the view's authoring commands ask of page objects whose kinds live in the layers above
// the course: a text box's document files and an image's effects and transition editors. Each
// object layer installs its part when it registers its kinds; without them the commands do
// nothing.
#pragma once

#include <functional>
#include <string>

class CHostedObject;
class CTrackedObject;

struct PageObjectEditors {
    // A text box's document: import a rich-text or text file (an empty path asks for one), save
    // or load the document as an internal file of the course (inCourse 1) or a disk file. 1 on
    // success, 0 on failure, -1 for an object that is no text box.
    std::function<int(CHostedObject& textBox, const std::string& path)> importTextFile;
    std::function<int(CHostedObject& textBox, const std::string& name, int inCourse)> saveTextDocument;
    std::function<int(CHostedObject& textBox, const std::string& name, int inCourse)> loadTextDocument;
    // An image's effects and transition editors (Ctrl+E, Ctrl+T); nothing for other objects.
    std::function<void(CTrackedObject& image)> editImageEffects;
    std::function<void(CTrackedObject& image)> editImageTransition;
};

// The installed editors; an object layer changes its own members and keeps the others.
PageObjectEditors& GetPageObjectEditors();

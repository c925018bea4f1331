// Registers the image window as the page's "IMAGE" and "BKGIMG" objects: every image chunk of a
// page, and the page's background picture, become image windows on the view.
#pragma once

void RegisterImageObjects();
// Back to the course model's keeping of unknown chunks (tests).
void UnregisterImageObjects();

// The wx side of the media layer, installed once at start-up: the browser of the page's
// native-control slot, the pop-up menus of the media windows, and the media and slide show dialogs.
#pragma once

void InstallMediaUi();

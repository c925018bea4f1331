// Finds the learning management system's API object in the frames above this page.
var apiHandle = null;
function FindAPI(win)
{ var tries = 0;
  while (win && !win.API && win.parent && win.parent != win && tries < 10) { win = win.parent; tries++; }
  return win ? win.API || null : null;
}
function getAPIHandle()
{ if (apiHandle == null) { apiHandle = FindAPI(window); if (apiHandle == null && window.opener) { apiHandle = FindAPI(window.opener); } }
  return apiHandle;
}

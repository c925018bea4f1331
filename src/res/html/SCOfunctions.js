// The course's calls of the learning management system: start, score and finish.
var startDate = null;
function loadPage()
{ var api = getAPIHandle();
  if (api != null) { api.LMSInitialize(''); api.LMSSetValue('cmi.core.lesson_status', 'incomplete'); }
  startDate = new Date();
}
function unloadPage()
{ var api = getAPIHandle();
  if (api != null) { api.LMSCommit(''); api.LMSFinish(''); }
}
function setScore(iScore)
{ var api = getAPIHandle();
  if (api != null) { api.LMSSetValue('cmi.core.score.raw', String(iScore)); }
}

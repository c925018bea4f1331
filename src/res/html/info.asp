<%
' Course information page for servers that run server pages; it shows the same text as info.htm.
%>
<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset=utf-8">
<title>Course Information</title>
<link href='kestrin.css' rel='stylesheet' type='text/css'>
</head>
<body>
<p>This course was exported from Corvanta.</p>
</body>
</html>

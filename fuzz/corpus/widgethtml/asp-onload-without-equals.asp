<%@ Language=VBScript %>
<HTML>
<HEAD>
<script>var a = 1;</script>
</HEAD>
<BODY onUnload="done()" onLoad>
<p>body</p>
</BODY>
</HTML>

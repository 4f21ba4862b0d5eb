#include <eventtoken.h>  // WebView2.h asks for "EventToken.h"; mingw-w64 spells it in lower case

// Settings: the system log's facilities that a logger may send with, by name and code.
#pragma once

namespace vidiv {

// The code of a facility name (user, mail, daemon, auth, syslog, lpr, news, uucp, cron,
// authpriv, ftp, local0 to local7), the name in any case; -1 for any other text, null included.
int facility_code(const char16_t* name);
// The name of a code that facility_code gives, in lower case; user's for any other code.
const char16_t* facility_name(int code);

} // namespace vidiv

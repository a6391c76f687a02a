#pragma once

// How operators reach the maker: the About box, the help menu and the
// failure messages of the server database tool.
namespace Maker {
constexpr const char *HomePage = "https://www.quendal.cn";
constexpr const char *FeedbackMail = "service@quendal.cn";
constexpr const char *Telephone = "400-000-0000";
} // namespace Maker

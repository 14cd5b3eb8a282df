/*
 * Holds a fixed table of public block lists and answers questions about it: which lists there are,
 * whether an address is one of them, and how they fall into categories with a count of those
 * switched on. The table is built on the first call of catalog(), and inCatalog() and groups()
 * both read it from there. A list is identified by its address throughout, so a selection is a set
 * of addresses. Three arrays here follow the order of the Category enum and have to change
 * together with it.
 */
#include "MorvaneCore/ContentBlocking/DesktopFilterList.h"

#include <algorithm>
#include <unordered_set>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane {
namespace {

using C = DesktopFilterList::Category;
// Sets both the order of the groups that groups() returns and the values
// desktopFilterListCategoryFromRaw() can find. A category added to the enum but left out here
// would get no group, and its raw word would read back as nullopt. Raising the size without adding
// a value would fill the gap with zero, which is C::ads a second time.
constexpr std::array<C, 9> allCategories{C::ads,     C::tracking,   C::security,      C::mixed,   C::cookies,
                                         C::social,  C::annoyances, C::compatibility, C::regional};
// The base addresses end in a slash so that a row can append a bare file name, as in adguard +
// "19.txt". They are built along with the program's other globals, so catalog() must not be called
// from a global initialiser in another file, which could run before them.
const std::string adguard = "https://filters.adtidy.org/extension/ublock/filters/";
const std::string uassets = "https://ublockorigin.github.io/uAssets/";
const std::string abp = "https://easylist-downloads.adblockplus.org/";

}  // namespace

// The enum value is the index, so the words must stand in the order of the declaration:
// C::security is value 2 and picks "security". The category has to be one of the nine declared
// values, because operator[] does not check. The views point at literals and stay valid for good.
std::string_view rawValue(C category) {
    // These words are an identity, not a caption. desktopFilterListCategoryFromRaw() compares
    // against them, so changing one makes text that holds the old word read as nullopt.
    static constexpr std::array<std::string_view, 9> raw{"ads",    "tracking",   "security",      "mixed",   "cookies",
                                                         "social", "annoyances", "compatibility", "regional"};
    return raw[static_cast<std::size_t>(category)];
}

// Works by asking rawValue() about each category in turn, so there is no second table of words
// that could drift from the first. The comparison is exact: "cookies" gives C::cookies, while
// "Cookies" and an empty word give nullopt.
std::optional<C> desktopFilterListCategoryFromRaw(std::string_view raw) {
    for (auto c : allCategories)
        if (rawValue(c) == raw) return c;
    // An unknown word stays distinguishable from a real C::ads, so the choice of a fallback is
    // left to the caller.
    return std::nullopt;
}

// Indexed like rawValue(), so the captions must keep the declaration order too: C::mixed is value
// 3 and gives "Multipurpose". Nothing here reads a caption back, so the wording can change without
// affecting desktopFilterListCategoryFromRaw().
std::string_view title(C category) {
    static constexpr std::array<std::string_view, 9> titles{
        "Ad blocking", "Privacy and tracking", "Malware protection and security", "Multipurpose", "Cookie notices",
        "Social widgets", "Annoyances", "Compatibility and fixes", "Regional lists"};
    return titles[static_cast<std::size_t>(category)];
}

// Hands out the same vector on each call, by reference. Views and references into its rows
// therefore stay valid until the program ends, which inCatalog() depends on.
const std::vector<DesktopFilterList>& DesktopFilterList::catalog() {
    // A local static is initialised by the first call, and other threads that arrive meanwhile
    // wait for it. Each row fills name, detail, address and category in the order the struct
    // declares them, so reordering those fields would mix up the texts. Regional rows carry the
    // language or region in name and the list's own title in detail, which the sort in groups()
    // relies on. For the other categories the row order here is the order within the group.
    static const std::vector<DesktopFilterList> rows{
        {"EasyList", "Ads on international sites", std::string(easyListAddress), C::ads},
        {"EasyPrivacy", "Tracking and analytics", std::string(easyPrivacyAddress), C::tracking},
        {"EasyList Cookie List", "Cookie notices", "https://secure.fanboy.co.nz/fanboy-cookiemonster.txt", C::cookies},
        {"Fanboy’s Annoyance List", "Overlays, social widgets and cookie notices", "https://secure.fanboy.co.nz/fanboy-annoyance.txt", C::annoyances},
        {"Fanboy’s Social Blocking List", "Social sharing buttons and widgets", "https://easylist.to/easylist/fanboy-social.txt", C::social},
        {"AdGuard Popups", "Promotional popups and overlays", adguard + "19.txt", C::annoyances},
        {"AdGuard Widgets", "Third-party widgets, including support chats", adguard + "22.txt", C::annoyances},
        {"Adblock Warning Removal List", "Anti-adblock notices", std::string(warningListAddress), C::ads},
        {"Unified hosts", "Advertising and tracking domains", "https://raw.githubusercontent.com/StevenBlack/hosts/master/hosts", C::mixed},
        {"Multi DNS block list", "For everyday browsing. Blocks ad, tracker, phishing and malware domains while allowing crash reports.",
         "https://raw.githubusercontent.com/hagezi/dns-blocklists/main/adblock/multi.txt", C::mixed},
        {"Multi DNS block list, light", "A smaller download for everyday sites, including common crash trackers. Its domains are included in full PRO.",
         "https://raw.githubusercontent.com/hagezi/dns-blocklists/main/adblock/light.txt", C::mixed},
        {"Multi DNS block list, PRO", "Covers less common trackers as well. Choose it for maximum coverage if you can make site exceptions.",
         "https://raw.githubusercontent.com/hagezi/dns-blocklists/main/adblock/pro.txt", C::mixed},
        {"Arabic", "Liste AR", abp + "Liste_AR.txt", C::regional},
        {"Bulgarian", "Bulgarian List", "https://stanev.org/abp/adblock_bg.txt", C::regional},
        {"Chinese", "EasyList China", abp + "easylistchina.txt", C::regional},
        {"Chinese", "AdGuard Chinese", adguard + "224.txt", C::regional},
        {"Czech and Slovak", "EasyList Czech and Slovak", "https://raw.githubusercontent.com/tomasko126/easylistczechandslovak/master/filters.txt", C::regional},
        {"Dutch", "EasyList Dutch", abp + "easylistdutch.txt", C::regional},
        {"Dutch", "AdGuard Dutch", adguard + "8.txt", C::regional},
        {"French", "Liste FR", abp + "liste_fr.txt", C::regional},
        {"French", "AdGuard French", adguard + "16.txt", C::regional},
        {"German", "EasyList Germany", "https://easylist.to/easylistgermany/easylistgermany.txt", C::regional},
        {"German", "AdGuard German", adguard + "6.txt", C::regional},
        {"Greek", "Greek AdBlock Filter", "https://www.void.gr/kargig/void-gr-filters.txt", C::regional},
        {"Hungarian", "hufilter", "https://cdn.jsdelivr.net/gh/hufilter/hufilter@gh-pages/hufilter-ublock.txt", C::regional},
        {"Indian languages", "IndianList", abp + "indianlist.txt", C::regional},
        {"Indonesian and Malay", "ABPindo", "https://raw.githubusercontent.com/ABPindo/indonesianadblockrules/master/subscriptions/abpindo.txt", C::regional},
        {"Italian", "EasyList Italy", abp + "easylistitaly.txt", C::regional},
        {"Italian", "AdGuard Italian", adguard + "253.txt", C::regional},  // unconfirmed: not in the catalogue Debian ships
        {"Japanese", "Japanese Filters", "https://raw.githubusercontent.com/tofukko/filter/master/Adblock_Plus_list.txt", C::regional},
        {"Japanese", "AdGuard Japanese", adguard + "7.txt", C::regional},
        {"Korean", "List-KR", "https://cdn.jsdelivr.net/gh/List-KR/List-KR@latest/filter-uBlockOrigin.txt", C::regional},
        {"Lithuanian", "EasyList Lithuania", "https://raw.githubusercontent.com/EasyList-Lithuania/easylist_lithuania/master/easylistlithuania.txt", C::regional},
        {"Nordic countries", "Nordic Filters", "https://raw.githubusercontent.com/DandelionSprout/adfilt/master/NorwegianList.txt", C::regional},
        {"Persian", "AdBlockFarsi", "https://raw.githubusercontent.com/SlashArash/adblockfa/master/adblockfa.txt", C::regional},
        {"Polish", "EasyList Polish", abp + "easylistpolish.txt", C::regional},
        {"Polish", "AdGuard Polish", adguard + "254.txt", C::regional},  // unconfirmed: not in the catalogue Debian ships
        {"Portuguese", "EasyList Portuguese", abp + "easylistportuguese.txt", C::regional},
        {"Russian", "AdGuard Russian", adguard + "1.txt", C::regional},
        {"Spanish", "EasyList Spanish", abp + "easylistspanish.txt", C::regional},
        {"Spanish and Portuguese", "AdGuard Spanish/Portuguese", adguard + "9.txt", C::regional},
        // The maintainer publishes the list as its hosts file.
        {"Turkish", "Turkish Filters", "https://raw.githubusercontent.com/bkrucarci/turk-adlist/master/hosts", C::regional},
        {"Turkish", "AdGuard Turkish", adguard + "13.txt", C::regional},
        {"Ukrainian", "AdGuard Ukrainian", adguard + "23.txt", C::regional},
        {"Vietnamese", "ABPVN", "https://abpvn.com/filter/abpvn-IPl6HE.txt", C::regional},
        {"uBlock filters – Ads", "Ad requests and page elements, alongside EasyList", std::string(ublockFiltersAddress), C::ads},
        {"uBlock filters – Badware risks", "Requests to known harmful resources", uassets + "filters/badware.txt", C::security},
        {"uBlock filters – Privacy", "Tracking requests and page elements", uassets + "filters/privacy.txt", C::tracking},
        {"uBlock filters – Unbreak", "Exceptions that restore site functionality", uassets + "filters/unbreak.txt", C::compatibility},
        {"uBlock filters – Quick fixes", "Time-sensitive fixes for broken pages", std::string(ublockQuickFixesAddress), C::compatibility},
        {"uBlock filters – Experimental", "Experimental rules that may affect site behaviour", uassets + "filters/experimental.txt", C::compatibility},
        {"AdGuard – Ads", "Advertising requests and page elements", std::string(adguardBaseAddress), C::ads},
        {"AdGuard – Mobile Ads", "Advertising on mobile sites", adguard + "11.txt", C::ads},
        {"AdGuard – Cookie Notices", "Cookie banners and consent overlays", adguard + "18.txt", C::cookies},
        {"uBlock filters – Cookie Notices", "Companion rules for EasyList and AdGuard cookie lists", uassets + "filters/annoyances-cookies.txt", C::cookies},
        {"AdGuard – Social Widgets", "Social sharing buttons and embedded widgets", adguard + "4.txt", C::social},
        {"Anti-Facebook List", "Third-party Facebook widgets and connections", "https://secure.fanboy.co.nz/fanboy-antifacebook.txt", C::social},
        {"AdGuard – Mobile App Banners", "Prompts to install mobile apps", adguard + "20.txt", C::annoyances},
        {"AdGuard – Other Annoyances", "Promotional notices and other distractions", adguard + "21.txt", C::annoyances},
        {"EasyList – Other Annoyances", "Page overlays and other distractions", uassets + "thirdparties/easylist-annoyances.txt", C::annoyances},
        {"EasyList – Chat Widgets", "Embedded chat and support widgets", uassets + "thirdparties/easylist-chat.txt", C::annoyances},
        {"EasyList – AI Widgets", "AI assistant widgets on websites", uassets + "thirdparties/easylist-ai.txt", C::annoyances},
        {"EasyList – Newsletter Notices", "Newsletter signup prompts", uassets + "thirdparties/easylist-newsletters.txt", C::annoyances},
        {"EasyList – Notifications", "Prompts to enable browser notifications", uassets + "thirdparties/easylist-notifications.txt", C::annoyances},
        {"uBlock filters – Annoyances", "Additional rules for overlays and intrusive widgets", uassets + "filters/annoyances-others.txt", C::annoyances},
        {"Albanian", "Adblock List for Albania", "https://raw.githubusercontent.com/AnXh3L0/blocklist/master/albanian-easylist-addition/Albania.txt", C::regional},
        {"Estonian", "Eesti saitidele kohandatud filter", "https://adblock.ee/list.php", C::regional},
        {"Finnish", "Adblock List for Finland", "https://raw.githubusercontent.com/finnish-easylist-addition/finnish-easylist-addition/gh-pages/Finland_adb.txt", C::regional},
        {"Persian", "PersianBlocker · Hosts edition", "https://raw.githubusercontent.com/MasterKia/PersianBlocker/main/PersianBlockerHosts.txt", C::regional},
        {"Hebrew", "EasyList Hebrew", "https://raw.githubusercontent.com/easylist/EasyListHebrew/master/EasyListHebrew.txt", C::regional},
        {"Korean", "List-KR · Domain rules", "https://cdn.jsdelivr.net/gh/List-KR/List-KR@latest/filters-share/1st_domains.txt", C::regional},  // not in the catalogue Debian ships
        {"Latvian", "Latvian List", "https://raw.githubusercontent.com/Latvian-List/adblock-latvian/master/lists/latvian-list.txt", C::regional},
        {"Macedonian", "Macedonian adBlock Filters", "https://raw.githubusercontent.com/DeepSpaceHarbor/Macedonian-adBlock-Filters/master/Filters", C::regional},
        {"Romanian", "Romanian Ad (ROad) Block List Light", "https://road.adblock.ro/lista.txt", C::regional},
        {"Russian", "RU AdList: Counters", abp + "cntblock.txt", C::regional},
        {"Slovenian", "Slovenian List", "https://raw.githubusercontent.com/betterwebleon/slovenian-list/master/filters.txt", C::regional},
        {"Swedish", "Swedish Filter", "https://raw.githubusercontent.com/lassekongo83/Frellwits-filter-lists/master/Frellwits-Swedish-Filter.txt", C::regional},
        {"Thai", "EasyList Thailand", "https://raw.githubusercontent.com/easylist-thailand/easylist-thailand/master/subscription/easylist-thailand.txt", C::regional},
    };
    return rows;
}

// Compares the whole address as written in the catalogue. Nothing is normalised, so another
// scheme, another letter case or an extra trailing slash makes it an unknown address.
bool DesktopFilterList::inCatalog(std::string_view address) {
    // The set holds views of the addresses, not copies. The lambda calls catalog() while the set
    // is still being built, so the rows are finished first and, since statics are destroyed in
    // reverse order, outlive the set. Later calls skip the lambda and only look up.
    static const std::unordered_set<std::string_view> addresses = [] {
        std::unordered_set<std::string_view> out;
        // The row has to be taken by reference: a copy would die at the end of each step and leave
        // the set pointing at freed text.
        for (const auto& row : catalog()) out.insert(row.address);
        return out;
    }();
    return addresses.contains(address);
}

// Walks the catalogue once for each category and copies the matching rows, so the caller owns the
// result and may change it. A selected address that the catalogue lacks is counted in no group, so
// the counts can add up to less than selected.size().
std::vector<DesktopFilterList::Group> DesktopFilterList::groups(const std::set<std::string, std::less<>>& selected) {
    std::vector<Group> out;
    // A category without rows would still give a group with no entries, so a group's position in
    // the result follows from allCategories alone.
    for (auto category : allCategories) {
        Group group{category, {}, 0};
        for (const auto& row : catalog())
            if (row.category == category) group.entries.push_back(row);
        // Only the regional group is reordered. The sort is stable, so rows that tie on both name
        // and detail stay in catalogue order.
        if (category == C::regional)
            std::stable_sort(group.entries.begin(), group.entries.end(), [](const DesktopFilterList& a, const DesktopFilterList& b) {
                // Region first, and the list's title only on a tie. The two "Dutch" rows tie on
                // name, so detail decides and AdGuard Dutch comes before EasyList Dutch, although
                // the catalogue has them the other way round. The result must be order < 0 and not
                // order itself, because any non-zero number would convert to true and break the
                // strict ordering the sort requires.
                if (auto order = Text::localizedStandardCompare(a.name, b.name); order != 0) return order < 0;
                return Text::localizedStandardLess(a.detail, b.detail);
            });
        // contains() gives a bool that adds 0 or 1. If selected holds the EasyList address and one
        // address unknown to the catalogue, the ads group counts 1 and the others 0.
        for (const auto& row : group.entries) group.selectedCount += selected.contains(row.address);
        out.push_back(std::move(group));
    }
    return out;
}

}  // namespace morvane

/*
 * Holds the fixed texts of the web site as string literals: a style sheet, a script for the
 * language switch and the game filter, and a script for the search. A check tells a style sheet
 * written by the program from one a user has made their own, by its first line alone. The texts
 * depend on each other: the first script sets the language attribute that the style sheet's rules
 * test, and it creates the shared ZUB object and the name folding that the search script uses, so
 * it has to run before the search script.
 */
#include "zbmdump/site_assets.h"

namespace zub::zbmdump::site {

// The view points at a string literal, so it stays valid for the whole run and nobody has to free
// it. The first line of the text doubles as the mark that IsOwnStyleSheet compares, so rewording
// it makes sheets written with the former wording count as the user's own.
std::string_view StyleSheet() {
  // The text has to begin right after the opening parenthesis: a line break there would make the
  // first line empty and spoil the mark. Both languages stand in each page, in elements of class
  // en and de, and the two data-lang rules hide the one not chosen; without that attribute both
  // show. The rules take their colours from the variables in :root, so a colour is changed there
  // once. Preformatted text keeps its blanks and scrolls sideways instead of wrapping, which keeps
  // columns aligned.
  return R"css(/* zbmdump --html writes this file anew on every run while this line is its first. */
/* The colours of the program's text screen (VGA). For a look of your own, change this
   file and its first line: then it stays as you made it. */
:root {
  --black: #000000; --blue: #0000aa; --green: #00aa00; --cyan: #00aaaa;
  --red: #aa0000; --magenta: #aa00aa; --brown: #aa5500; --grey: #aaaaaa;
  --dark-grey: #555555; --light-blue: #5555ff; --light-green: #55ff55;
  --light-cyan: #55ffff; --light-red: #ff5555; --light-magenta: #ff55ff;
  --yellow: #ffff55; --white: #ffffff;
  color-scheme: dark;
}
html[data-lang="en"] .de, html[data-lang="de"] .en { display: none; }
body {
  margin: 0; background: var(--black); color: var(--grey);
  font: 16px/1.4 system-ui, sans-serif;
}
header {
  display: flex; flex-wrap: wrap; gap: .5em; align-items: center; justify-content: space-between;
  background: var(--red); color: var(--yellow); padding: .3em .8em;
}
header a { color: var(--yellow); }
main { max-width: 60em; margin: 0 auto; padding: .5em .8em 2em; }
h1 { color: var(--yellow); font-size: 1.4em; margin: .6em 0; }
h2 { color: var(--yellow); font-size: 1.15em; margin: 0 0 .3em; }
h3 { color: var(--light-cyan); font-size: 1em; }
a { color: var(--light-cyan); }
a:visited { color: var(--cyan); }
a:focus-visible, button:focus-visible, input:focus-visible {
  outline: 2px solid var(--yellow); outline-offset: 2px;
}
button, input {
  font: inherit; background: var(--grey); color: var(--black);
  border: 1px solid var(--white); padding: .2em .6em;
}
button[aria-pressed="true"] { background: var(--yellow); }
input[type="search"] { width: 100%; max-width: 30em; box-sizing: border-box; }
.panel, ul.games, ul.hits {
  background: var(--blue); color: var(--grey); padding: .5em .8em; margin: .5em 0;
}
ul.games, ul.hits, ul.platforms { list-style: none; padding-left: .8em; }
ul.games a, ul.hits a { color: var(--grey); text-decoration: none; }
ul.games a:hover, ul.hits a:hover, ul.games a:focus, ul.hits a:focus {
  background: var(--grey); color: var(--yellow);
}
ul.games .new a, .mark.new { color: var(--light-green); }
ul.games .user a, .mark.user { color: var(--light-red); }
.mark { font-size: .9em; }
.issue { color: var(--yellow); }
.cheat {
  border-left: .3em solid var(--green); color: var(--yellow); padding: .2em .8em; margin: 1em 0;
}
.cheat .desc { color: var(--white); margin: 0 0 .4em; }
pre, .listing {
  font-family: "DejaVu Sans Mono", "Liberation Mono", Consolas, monospace;
  font-size: 15px; line-height: 1.15;
  background: var(--blue); color: var(--grey); padding: .5em;
  overflow-x: auto; white-space: pre; margin: .3em 0;
}
.cheat a { color: var(--white); }
.count, .note { color: var(--grey); font-size: .9em; font-style: italic; }
.hits .platform { color: var(--light-cyan); font-size: .9em; }
@media (max-width: 40em) {
  body { font-size: 15px; }
  pre, .listing { font-size: 12px; }
}
)css";
}

// True when the first line of `text` equals that of the built-in sheet. Changes further down do
// not matter, so a sheet edited only below its first line still counts as the program's own. An
// empty text does not.
bool IsOwnStyleSheet(std::string_view text) {
  const std::string_view sheet = StyleSheet();
  // Without a line break find gives npos and substr then takes the whole text, so a file holding
  // just the mark line also matches. A file saved with CR LF line ends does not, because the CR
  // stays at the end of its first line.
  return text.substr(0, text.find('\n')) == sheet.substr(0, sheet.find('\n'));
}

// The script sets the language in two steps. A kept choice is applied as soon as the script runs,
// before the page is fully parsed; once the document is ready, show runs again, because only then
// are all the buttons there to get their pressed state. Anything but "de" in data-lang then
// becomes "en". Renaming KEY would make browsers forget the choices kept so far.
std::string_view SiteScript() {
  // Access to localStorage is wrapped in try, since browsers may throw when storage is blocked;
  // the switch then works for the current page only. The filter folds each game's name once and
  // compares beginnings, so typing "zel" keeps "zelda" but hides "the zelda". It also runs once at
  // set-up, because a browser may restore the input's earlier text on reload. Enter follows the
  // first game still shown, and "/" moves to the filter from elsewhere on the page. foldName
  // leaves characters missing from ZUB.nameFold as they are.
  return R"js(// The language switch on every page (the choice kept in localStorage) and
// the filter of a platform page's games.
"use strict";
window.ZUB = window.ZUB || {};
(function () {
  var root = document.documentElement;
  var KEY = "zub98dos-language";
  function stored() {
    try { return localStorage.getItem(KEY); } catch (e) { return null; }
  }
  function show(lang) {
    root.setAttribute("data-lang", lang);
    root.lang = lang;
    var buttons = document.querySelectorAll("[data-set-lang]");
    for (var k = 0; k < buttons.length; ++k)
      buttons[k].setAttribute("aria-pressed", String(buttons[k].dataset.setLang === lang));
  }
  var first = stored();
  if (first === "en" || first === "de") show(first);

  // The name search's folding: A to Z and the accented letters.
  function foldName(text) {
    var fold = ZUB.nameFold || {}, out = "";
    for (var ch of text.normalize("NFC")) out += fold[ch] !== undefined ? fold[ch] : ch;
    return out;
  }
  ZUB.foldName = foldName;

  function setUpFilter() {
    var input = document.getElementById("filter");
    var list = document.getElementById("games");
    if (!input || !list) return;
    var items = Array.prototype.slice.call(list.querySelectorAll("li"));
    var names = items.map(function (li) { return foldName(li.textContent); });
    var count = document.getElementById("shown");
    function narrow() {
      // As the quick search: the names that begin with what was typed.
      var typed = foldName(input.value), shown = 0;
      for (var k = 0; k < items.length; ++k) {
        var keep = names[k].startsWith(typed);
        items[k].hidden = !keep;
        if (keep) ++shown;
      }
      if (count) count.textContent = String(shown);
    }
    input.addEventListener("input", narrow);
    input.addEventListener("keydown", function (event) {
      if (event.key !== "Enter") return;
      var firstShown = list.querySelector("li:not([hidden]) a");
      if (firstShown) firstShown.click();
      event.preventDefault();
    });
    document.addEventListener("keydown", function (event) {
      if (event.key === "/" && document.activeElement !== input) {
        input.focus();
        event.preventDefault();
      }
    });
    narrow();
  }

  document.addEventListener("DOMContentLoaded", function () {
    show(root.getAttribute("data-lang") === "de" ? "de" : "en");
    var buttons = document.querySelectorAll("[data-set-lang]");
    for (var k = 0; k < buttons.length; ++k) {
      buttons[k].addEventListener("click", function () {
        show(this.dataset.setLang);
        try { localStorage.setItem(KEY, this.dataset.setLang); } catch (e) {}
      });
    }
    setUpFilter();
  });
})();
)js";
}

// A search splits the text into terms, turns those into index keys, loads the shards the keys fall
// in and, when the last has arrived, intersects the keys' game lists and merges in the games found
// by name. A text without any key, such as one of signs alone, goes by names only. The script
// needs ZUB with fold, shardCount, games and platforms filled in. Folding, key form and shard hash
// have to match the way the index was built, or keys are looked up in vain.
std::string_view SearchScript() {
  // One word is its own key; a phrase gives a key per neighbouring pair, so "F-Zero" becomes "f
  // zero". The hash is 32-bit FNV-1a over UTF-8 bytes. Shard 26 is hex 1a and loads
  // search/s01a.js. A shard that fails to load counts as empty, so the search still ends, and
  // requests for one already loading wait in a list. Postings are base 36 steps counted from -1:
  // "5,1,a" gives games 4, 5 and 15. Intersect and union rely on this rising order. Names pass
  // through textContent before they enter innerHTML, so markup characters show as text.
  return R"js(// The search over every platform's names and cheat texts: the games whose
// name holds the search text, as the name search finds them, and those in
// whose name and cheats every word occurs, a phrase in quotes as words that
// follow each other.
// The index's shards are script files loaded as they are needed.
"use strict";
(function () {
  var shards = {}, waiting = {};
  ZUB.shard = function (number, keys) {
    shards[number] = keys;
  };

  // As the cheat search folds: letters and digits, case and umlauts folded,
  // a word cut to 24 characters.
  function words(text) {
    var out = [], word = "";
    for (var ch of (text + " ").normalize("NFC")) {
      var folded = ZUB.fold[ch];
      if (folded !== undefined) {
        if (word.length < 24) word += folded;
      } else if (word) {
        out.push(word.slice(0, 24));
        word = "";
      }
    }
    return out;
  }

  // Blank-separated words and "quoted phrases" (an unclosed quote runs to the
  // end); a word that folds into several words, such as "F-Zero", is a phrase.
  function terms(search) {
    var out = [], parts = search.split('"');
    for (var k = 0; k < parts.length; ++k) {
      if (k % 2 === 1) {
        var phrase = words(parts[k]);
        if (phrase.length) out.push(phrase);
        continue;
      }
      var pieces = parts[k].split(" ");
      for (var j = 0; j < pieces.length; ++j) {
        var one = words(pieces[j]);
        if (one.length) out.push(one);
      }
    }
    return out;
  }

  function keysOf(term) {
    if (term.length === 1) return [term[0]];
    var keys = [];
    for (var k = 0; k + 1 < term.length; ++k) keys.push(term[k] + " " + term[k + 1]);
    return keys;
  }

  var encoder = new TextEncoder();
  function shardOf(key) {
    var bytes = encoder.encode(key), hash = 2166136261;
    for (var k = 0; k < bytes.length; ++k) hash = Math.imul(hash ^ bytes[k], 16777619) >>> 0;
    return hash % ZUB.shardCount;
  }

  function load(number, done) {
    if (shards[number]) return done();
    if (waiting[number]) return waiting[number].push(done);
    waiting[number] = [done];
    var script = document.createElement("script");
    var name = number.toString(16);
    script.src = "search/s" + "000".slice(name.length) + name + ".js";
    script.onload = script.onerror = function () {
      shards[number] = shards[number] || {};
      var calls = waiting[number];
      delete waiting[number];
      calls.forEach(function (call) { call(); });
    };
    document.head.appendChild(script);
  }

  function postings(text) {
    var games = [], last = -1;
    if (!text) return games;
    var steps = text.split(",");
    for (var k = 0; k < steps.length; ++k) games.push(last += parseInt(steps[k], 36));
    return games;
  }

  function intersect(a, b) {
    var out = [], i = 0, j = 0;
    while (i < a.length && j < b.length) {
      if (a[i] < b[j]) ++i;
      else if (a[i] > b[j]) ++j;
      else { out.push(a[i]); ++i; ++j; }
    }
    return out;
  }

  function find(keys) {
    var lists = keys.map(function (key) {
      var shard = shards[shardOf(key)];  // a key such as "constructor" is no property
      return postings(Object.prototype.hasOwnProperty.call(shard, key) ? shard[key] : "");
    });
    lists.sort(function (a, b) { return a.length - b.length; });
    var hits = lists[0];
    for (var k = 1; k < lists.length && hits.length; ++k) hits = intersect(hits, lists[k]);
    return hits;
  }

  var SHOWN = 500;
  function show(hits, started) {
    var list = document.getElementById("hits"), status = document.getElementById("status");
    list.textContent = "";
    var fragment = document.createDocumentFragment();
    for (var k = 0; k < hits.length && k < SHOWN; ++k) {
      var game = ZUB.games[hits[k]], platform = ZUB.platforms[game[0]];
      var item = document.createElement("li"), link = document.createElement("a");
      link.href = game[1];
      link.textContent = game[2];
      var where = document.createElement("span");
      where.className = "platform";
      where.innerHTML = ' \u2014 <span class="en">' + escape(platform[1]) +
          '</span><span class="de">' + escape(platform[2]) + "</span>";
      item.appendChild(link);
      item.appendChild(where);
      fragment.appendChild(item);
    }
    list.appendChild(fragment);
    var ms = Math.round(performance.now() - started);
    status.dataset.count = String(hits.length);
    status.dataset.ms = String(ms);
    var more = hits.length > SHOWN ? " (" + SHOWN + " shown)" : "";
    status.innerHTML = '<span class="en">' + hits.length + " games found" + more +
        '</span><span class="de">' + hits.length + " Spiele gefunden" + more + "</span>";
  }

  function escape(text) {
    var span = document.createElement("span");
    span.textContent = text;
    return span.innerHTML;
  }

  // The names as the name search over every platform finds them: the search
  // text, case and accents folded, anywhere in a name.
  var foldedNames = null, ASCII = /^[\x00-\x7f]*$/;
  function fold(name) {  // plain ASCII: only A to Z change
    return ASCII.test(name) ? name.toLowerCase() : ZUB.foldName(name);
  }
  function foldNames() {
    if (!foldedNames) foldedNames = ZUB.games.map(function (g) { return fold(g[2]); });
  }
  function nameHits(text) {
    var wanted = fold(text.trim()), hits = [];
    if (!wanted) return hits;
    foldNames();
    for (var k = 0; k < foldedNames.length; ++k)
      if (foldedNames[k].indexOf(wanted) >= 0) hits.push(k);
    return hits;
  }

  function union(a, b) {
    var out = [], i = 0, j = 0;
    while (i < a.length || j < b.length) {
      if (j >= b.length || (i < a.length && a[i] < b[j])) out.push(a[i++]);
      else if (i >= a.length || b[j] < a[i]) out.push(b[j++]);
      else { out.push(a[i]); ++i; ++j; }
    }
    return out;
  }

  function search(text) {
    var started = performance.now();
    var all = terms(text), keys = [], byName = nameHits(text);
    all.forEach(function (term) { keys = keys.concat(keysOf(term)); });
    if (!keys.length) return show(byName, started);
    var needed = {}, left = 0;
    keys.forEach(function (key) { needed[shardOf(key)] = true; });
    var numbers = Object.keys(needed);
    left = numbers.length;
    numbers.forEach(function (number) {
      load(Number(number), function () {
        if (--left === 0) show(union(find(keys), byName), started);
      });
    });
  }

  document.addEventListener("DOMContentLoaded", function () {
    var form = document.getElementById("search"), input = document.getElementById("q");
    var asked = new URLSearchParams(location.search).get("q");
    if (asked) {
      input.value = asked;
      search(asked);
    }
    setTimeout(foldNames, 0);  // ready before the first search, as a rule
    form.addEventListener("submit", function (event) {
      event.preventDefault();
      try {  // the address keeps the search; some browsers refuse it for file://
        var url = new URL(location.href);
        url.searchParams.set("q", input.value);
        history.replaceState(null, "", url.href);
      } catch (e) {}
      search(input.value);
    });
  });
})();
)js";
}

}  // namespace zub::zbmdump::site

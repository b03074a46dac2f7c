// Walks the web site zbmdump --html wrote for the sample database in headless
// chromium, from file://, as a reader would: platform, filter, game, both
// languages, the search over every platform, a file cheat's extracted file.
// With a BASE_URL the same walk goes through a web server serving the folder.
// Usage: node html_site.mjs SITE_FOLDER [BASE_URL]
import puppeteer from "puppeteer-core";
import { pathToFileURL } from "node:url";
import path from "node:path";

const site = path.resolve(process.argv[2]);
const base = process.argv[3] || pathToFileURL(site + "/").href;
const url = (page) => new URL(encodeURI(page), base).href;

function check(condition, what) {
  if (!condition) throw new Error(what);
}

const visibleText = (page, selector) =>
  page.$$eval(selector, (nodes) =>
    nodes.filter((n) => n.offsetParent !== null).map((n) => n.innerText).join("\n"));

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  headless: true,
  args: ["--no-sandbox", "--disable-gpu", "--no-first-run"],
});
let failed = false;
try {
  const page = await browser.newPage();
  const problems = [];
  page.on("pageerror", (e) => problems.push(e.message));
  page.on("requestfailed", (r) => problems.push("request failed: " + r.url()));
  page.on("request", (r) => {
    if (!r.url().startsWith(base)) problems.push("request outside the site: " + r.url());
  });

  await page.goto(url("index.html"));
  check((await page.title()) === "ZUB98-DOS", "the start page has no title");
  check((await visibleText(page, ".issue")).includes("December '98"), "no issue on the start page");

  // A platform, then the filter narrows its games to one, and Enter opens it.
  await Promise.all([page.waitForNavigation(), page.click("a[href='pc/index.html']")]);
  const all = await page.$$eval("#games li", (items) => items.length);
  await page.type("#filter", "castle r");
  const shown = await page.$$eval("#games li:not([hidden])", (items) => items.map((i) => i.innerText));
  check(shown.length === 1 && shown[0] === "Castle Ravenmoor",
        `the filter of ${all} games shows ${JSON.stringify(shown)}`);
  check((await page.$eval("#shown", (n) => n.textContent)) === "1", "the count is not 1");
  await Promise.all([page.waitForNavigation(), page.keyboard.press("Enter")]);
  check(page.url().endsWith("/pc/Castle%20Ravenmoor.html"), "Enter opened " + page.url());

  // A text cheat in English, then in German, and the choice kept.
  let text = await visibleText(page, "#c2 pre");
  check(text.includes("go into the SAVES folder") && !text.includes("Kopieren Sie"),
        "the English text is not what is shown: " + text);
  await page.click("button[data-set-lang='de']");
  text = await visibleText(page, "#c2 pre");
  check(text.includes("Kopieren Sie RAVEN1.SAV") && !text.includes("SAVES folder"),
        "the German text is not what is shown: " + text);
  await page.reload();
  check((await visibleText(page, "#c2 h2")) === "Kopieren", "the German choice was not kept");
  check((await page.$eval("button[data-set-lang='de']", (b) => b.getAttribute("aria-pressed"))) ===
        "true", "the German button is not shown pressed");
  await page.click("button[data-set-lang='en']");

  // The search over all platforms: a phrase, folded umlauts, all words.
  await Promise.all([page.waitForNavigation(), page.click("header a.up")]);
  check(page.url().endsWith("/pc/index.html"), "the link up led to " + page.url());
  await Promise.all([page.waitForNavigation(), page.click("a[href='../search.html']")]);
  async function search(words) {
    await page.$eval("#q", (q) => { q.value = ""; });
    await page.type("#q", words);
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => document.getElementById("status").dataset.count !== undefined);
    const hits = await page.$$eval("#hits li a", (links) => links.map((a) => a.textContent));
    await page.$eval("#status", (s) => { delete s.dataset.count; });
    return hits;
  }
  for (const [words, wanted, unwanted] of [
    ['"raven tower"', "Castle Ravenmoor", null],
    ["RABENTURM", "Castle Ravenmoor", null],
    ["Spielstaende Ravenmoor", "Castle Ravenmoor", null],
    ["stle ravenm", "Castle Ravenmoor", null],  // a part of a name, as the name search
    ['"tower raven"', null, "Castle Ravenmoor"],
    ["raven xyzzyplugh", null, "Castle Ravenmoor"],
    ["constructor", null, "Castle Ravenmoor"],  // a word that names a property of objects
  ]) {
    const hits = await search(words);
    if (wanted) check(hits.includes(wanted), `${words} did not find ${wanted}: ${hits}`);
    if (unwanted) check(!hits.includes(unwanted), `${words} found ${unwanted}`);
  }
  const common = await search("cheat");
  const platforms = await page.$$eval("#hits .platform .en",
                                      (s) => new Set(s.map((e) => e.textContent)).size);
  check(platforms > 1, "a word of many games was found on one platform only");
  const byName = [...common].sort((a, b) => (a.toLowerCase() < b.toLowerCase() ? -1 :
                                             a.toLowerCase() > b.toLowerCase() ? 1 : 0));
  check(JSON.stringify(byName) === JSON.stringify(common), "the hits are not in name order");
  await search('"raven tower"');
  await Promise.all([page.waitForNavigation(), page.click("#hits a")]);
  check(page.url().endsWith("/pc/Castle%20Ravenmoor.html"), "the hit opened " + page.url());

  // A file cheat's link leads to its extracted file.
  await page.goto(url("pc/Starhawk Squadron.html"));
  await Promise.all([page.waitForNavigation(), page.click("#c1 a[href$='MISSIONS.HTM']")]);
  const mission = await page.evaluate(() => document.body.innerText);
  check(/mission/i.test(mission), "the extracted file does not show: " + mission.slice(0, 200));

  check(problems.length === 0, "the pages reported: " + problems.join("; "));
  console.log("ok: the site works from " + base + " in chromium");
} catch (e) {
  console.error("FAIL: " + e.message);
  failed = true;
} finally {
  await browser.close();
}
process.exit(failed ? 1 : 0);

// The search page of a site zbmdump --html wrote, timed in headless chromium
// from file://: for each search, the time from Enter to the list of hits
// (the index shards it needs loaded as they are first asked for), as the
// page itself measures it. Prints "words<TAB>hits<TAB>ms" lines.
// Usage: node bench/html_search.mjs SITE_FOLDER [words ...]
import { createRequire } from "node:module";
import { pathToFileURL, fileURLToPath } from "node:url";
import path from "node:path";

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, "../tests/node/package.json"));
const puppeteer = require("puppeteer-core");

const site = path.resolve(process.argv[2]);
const searches = process.argv.length > 3 ? process.argv.slice(3)
    : ["invincible", "infinite lives", '"stage select"', "money max 83", "castle europe"];
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  headless: true,
  args: ["--no-sandbox", "--disable-gpu", "--no-first-run"],
});
try {
  const page = await browser.newPage();
  await page.goto(pathToFileURL(path.join(site, "search.html")).href);
  for (const words of searches) {
    await page.$eval("#q", (q, w) => { q.value = w; }, words);
    await page.$eval("#status", (s) => { delete s.dataset.ms; });
    await page.focus("#q");
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => document.getElementById("status").dataset.ms !== undefined);
    const [hits, ms] = await page.$eval("#status", (s) => [s.dataset.count, s.dataset.ms]);
    console.log(`${words}\t${hits}\t${ms}`);
  }
} finally {
  await browser.close();
}

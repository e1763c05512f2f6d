// Addresses typed or opened from a bookmark, over plain HTTP to a receiver-like host name on the
// LAN (mapped to loopback), in headless chromium: for such an address the browser sends no
// Sec-Fetch-Site, Origin or Referer. Logs in by the form, then opens each path by its address.
// Prints "page <path> shown|expired|login" per path, then "ok"; exits 1 with the reason on a failure.
// Usage: node typed-addresses.mjs <base url> <user> <password> <path>...
import { chromium } from "playwright-core";

const [base, user, password, ...paths] = process.argv.slice(2);
const executablePath = process.env.VELTRANO_CHROMIUM || "/usr/lib/chromium/chromium";
const fail = (why) => {
    console.log(`FAILED ${why}`);
    process.exit(1);
};

const host = new URL(base).hostname;
const browser = await chromium.launch({
    executablePath,
    args: ["--no-sandbox", "--disable-gpu", `--host-resolver-rules=MAP ${host} 127.0.0.1`],
});
try {
    const context = await browser.newContext();
    const page = await context.newPage();
    page.setDefaultTimeout(120000);
    await page.goto(base + "/login.html");
    await page.fill("#user", user);
    await page.fill("#password", password);
    await Promise.all([page.waitForURL("**/login"), page.click("input[type=submit]")]);
    if (!(await page.content()).includes("Welcome")) fail("no welcome page after the login");
    for (const path of paths) {
        // A tab of its own: a page that goes on by itself cannot cut the next one short.
        const tab = await context.newPage();
        tab.setDefaultTimeout(120000);
        // What the server answered the typed address. A waiting page that goes on by itself
        // would take its answer away before it is read: the tab goes nowhere after it (the
        // typed address's own redirects still go through, its request as the browser sent it).
        let typed = true;
        await tab.route("**/*", (route) => {
            const request = route.request();
            if (!request.isNavigationRequest() || request.redirectedFrom() || typed) {
                typed = false;
                return route.continue();
            }
            return route.abort();
        });
        const response = await tab.goto(base + path, { waitUntil: "commit" });
        const html = await response.text();
        await tab.close();
        const what = html.includes("Session expired")
            ? "expired"
            : html.includes('action="loginMobile"') || html.includes("Please enter user name")
              ? "login"
              : "shown";
        console.log(`page ${path} ${what}`);
    }
    console.log("ok");
} finally {
    await browser.close();
}

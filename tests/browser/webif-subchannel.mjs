// The TV or radio page's channel and sub-channel lists and its zap box in headless chromium, as a
// user works them: a channel chosen with the zap box ticked, then, with what was asked of it:
//   subchannel  the sub-channel list's second entry after the channel (the list's value 1);
//   untick      the zap box unticked, the page's navigation it starts (if any) recorded and held.
// Prints one line per step; exits 1 with the reason on the first failure.
// Usage: node webif-subchannel.mjs <base url> <user> <password> <WebTv.html|WebRadio.html> <subchannel|untick>
import { chromium } from "playwright-core";

const [base, user, password, pageName, what] = process.argv.slice(2);
const executablePath = process.env.VELTRANO_CHROMIUM || "/usr/lib/chromium/chromium";
const step = (name, info = "") => console.log(`step ${name} ${info}`.trim());
const fail = (why) => {
    console.log(`FAILED ${why}`);
    process.exit(1);
};

const browser = await chromium.launch({ executablePath, args: ["--no-sandbox", "--disable-gpu"] });
try {
    const page = await (await browser.newContext()).newPage();
    page.setDefaultTimeout(120000);
    page.on("request", (r) => {
        if (r.isNavigationRequest() && r.url().includes("/SelectChannel?")) step("sent", r.url().slice(base.length));
    });

    await page.goto(base + "/login.html");
    await page.fill("#user", user);
    await page.fill("#password", password);
    await Promise.all([page.waitForURL("**/login"), page.click("input[type=submit]")]);
    await page.goto(base + "/" + pageName);
    if (!(await page.isChecked("#zap"))) fail("the zap box is not ticked on a fresh page");
    const channels = await page.$$eval("#channel option:not([disabled])", (o) =>
        o.filter((e) => e.value !== "").map((e) => e.value));
    if (channels.length === 0) fail("no channels");
    await Promise.all([page.waitForURL("**/SelectChannel?**"), page.selectOption("#channel", channels[0])]);
    step("channel-row", JSON.stringify(await page.$eval("#channel", (e) => e.value)));
    const subs = await page.$$eval("#subchannel option", (o) => o.map((e) => e.value));
    if (!subs.includes("1") || (await page.$eval("#subchannel", (e) => e.disabled))) fail("no sub-channels: " + subs);

    if (what === "subchannel") {
        await Promise.all([
            page.waitForURL("**/SelectChannel?**SelectedSubChannel=1**"),
            page.selectOption("#subchannel", "1"),
        ]);
        step("answer", (await page.content()).includes('id="subchannel"') ? "page" : "none");
    } else if (what === "untick") {
        // The navigation the box's change starts is seen as it starts and held there, so none
        // reaches the server after the answer.
        const started = await page.evaluate(() => {
            let to = "none";
            navigation.addEventListener("navigate", (e) => {
                to = e.destination.url.slice(location.origin.length);
                if (e.cancelable) e.preventDefault();
            });
            document.getElementById("zap").click();
            return to;
        });
        step("untick", started);
    } else {
        fail("unknown step " + what);
    }
    console.log("ok");
} finally {
    await browser.close();
}

// The desktop web interface in headless chromium, as a user would work it: log in, choose
// receiver, bouquet and channel (zapping), read the guide and zap from it, switch standby, log
// out. Prints one line per step; exits 1 with the reason on the first failure.
// Usage: node webif-desktop.mjs <base url> <user> <password>
import { chromium } from "playwright-core";

const [base, user, password] = process.argv.slice(2);
const executablePath = process.env.VELTRANO_CHROMIUM || "/usr/lib/chromium/chromium";
const step = (name, info = "") => console.log(`step ${name} ${info}`.trim());
const fail = (why) => {
    console.log(`FAILED ${why}`);
    process.exit(1);
};

const browser = await chromium.launch({ executablePath, args: ["--no-sandbox", "--disable-gpu"] });
try {
    const context = await browser.newContext({ ignoreHTTPSErrors: true });
    const page = await context.newPage();
    page.setDefaultTimeout(120000);
    const dialogs = [];
    page.on("dialog", async (d) => {
        dialogs.push(d.message());
        await d.dismiss();
    });

    await page.goto(base + "/login.html");
    await page.fill("#user", user);
    await page.fill("#password", password);
    await Promise.all([page.waitForURL("**/login"), page.click("input[type=submit]")]);
    if (!(await page.content()).includes("Welcome")) fail("no welcome page after the login");
    const cookies = await context.cookies();
    const session = cookies.find((c) => c.name === "VeltranoSession");
    if (!session || !session.httpOnly || session.sameSite !== "Strict") fail("session cookie " + JSON.stringify(cookies));
    if (page.url().includes(password)) fail("password in the address");
    step("login");

    await page.goto(base + "/WebTv.html");
    const boxes = await page.$$eval("#box option", (o) => o.map((e) => e.textContent));
    step("receivers", boxes.join("|"));
    await Promise.all([page.waitForURL("**/SelectBox?**"), page.selectOption("#box", "0")]);
    step("box");
    await Promise.all([page.waitForURL("**/SelectBouquet?**"), page.selectOption("#bouquet", "0")]);
    const bouquet = await page.$eval("#bouquet option[selected]", (e) => e.textContent);
    step("bouquet", bouquet);
    const channels = await page.$$eval("#channel option:not([disabled])", (o) =>
        o.filter((e) => e.value !== "").map((e) => ({ value: e.value, text: e.textContent })));
    if (channels.length === 0) fail("no channels");
    await Promise.all([page.waitForURL("**/SelectChannel?**"), page.selectOption("#channel", channels[0].value)]);
    const shown = await page.$eval("b", (e) => e.textContent);
    if (shown !== channels[0].text) fail(`channel shown "${shown}", chosen "${channels[0].text}"`);
    step("channel", shown);

    await page.goto(base + "/epg.html");
    const title = await page.$eval("tr td b", (e) => e.textContent).catch(() => "");
    step("epg", title);
    const link = page.locator("a[href^='WebTv.html?ref=']").nth(1);
    await Promise.all([page.waitForURL("**/WebTv.html?ref=**"), link.click()]);
    step("epgzap", await page.$eval("b", (e) => e.textContent));

    await page.goto(base + "/BoxControl.html");
    const before = await page.inputValue("#toggleStandby");
    // The power buttons post their action; the page comes back with the other word.
    await Promise.all([page.waitForNavigation(), page.click("#toggleStandby")]);
    const after = await page.inputValue("#toggleStandby");
    if (after === before) fail(`standby button still "${after}"`);
    step("standby", after);

    await page.goto(base + "/logout.html");
    if (!(await page.content()).includes("You ared logged out.")) fail("no logout page");
    await page.goto(base + "/WebTv.html");
    if (!(await page.content()).includes("Session expired")) fail("still logged in after the logout");
    step("logout");

    if (dialogs.length) fail("a page ran a script from a name: " + dialogs.join(" | "));
    console.log("ok");
} finally {
    await browser.close();
}

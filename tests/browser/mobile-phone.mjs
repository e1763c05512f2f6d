// A phone-sized Chromium walks the phone pages: log in, a bouquet and a channel (the zap),
// the channel's EPG and a timer, the standby switch, a message with a question.
// Usage: node mobile-phone.mjs <base address> <user> <password> [chromium]
// Prints one JSON line with what it saw; exits 1 on a failed step.
import { chromium } from './node_modules/playwright-core/index.mjs';

const [base, user, password, executable = '/usr/bin/chromium'] = process.argv.slice(2);
const seen = { steps: [], dialogs: [] };

const browser = await chromium.launch({ executablePath: executable, args: ['--no-sandbox'] });
try {
    const page = await browser.newPage({
        viewport: { width: 390, height: 844 },
        userAgent: 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 Mobile/15E148',
    });
    page.on('dialog', async (d) => {
        seen.dialogs.push(d.message());
        await d.accept();
    });
    // Waiting pages lead on by themselves; wait until a page with this text stands.
    const until = async (text) => {
        await page.waitForFunction((t) => document.body && document.body.innerText.includes(t), text, { timeout: 0 });
        seen.steps.push(text);
    };

    await page.goto(base + '/mobile');
    await page.fill('#user', user);
    await page.fill('#password', password);
    await page.click('input[type=submit]');
    await until('Have a lot of fun!');
    await page.click('text=OK');
    await until('Stream Setup');

    await page.click('.tiles >> text=TV');
    await until('select a bouquet');
    await page.click('a[href="selectBouquet?selected=0"]');
    await until('select a channel');
    await page.click('a[href="selectChannel?selected=1"]');
    await until('Start stream');

    await page.goto(base + '/ShowLastChannels');
    await until('select a channel');
    await page.click('a[href="selectEpg?selected=1"]');
    await until(' - EPG');
    await page.click('a[href="setTimer?selected=1"]');
    await page.waitForFunction(() => document.title.includes('Channel EPG'), null, { timeout: 0 });
    seen.steps.push('timer set');

    await page.goto(base + '/RemoteMobile.html');
    await until('Deep Standby');
    seen.standbyPicture = await page.getAttribute('img[alt=Standby]', 'src');
    await page.click('img[alt=Standby]');
    await page.waitForFunction(() => document.title === 'Remote', null, { timeout: 0 });
    seen.standbyPictureAfter = await page.getAttribute('img[alt=Standby]', 'src');

    await page.goto(base + '/MobileMessage.html');
    await until('Send message to:');
    await page.selectOption('#type', '0');
    await page.fill('#text', 'Record the match?');
    await page.click('input[type=submit]');
    await page.waitForFunction(() => location.href.includes('MobileMessage.html?answer='), null, { timeout: 0 });
    await page.waitForFunction(() => document.readyState === 'complete', null, { timeout: 0 });
    seen.answerShown = await page.textContent('#answer_text');

    const box = await page.boundingBox('.content');
    seen.contentWidth = box ? box.width : 0;
    await page.goto(base + '/logoutMobile');
    await until('Password:');
    console.log(JSON.stringify(seen));
} catch (e) {
    console.log(JSON.stringify({ ...seen, error: String(e) }));
    process.exitCode = 1;
} finally {
    await browser.close();
}

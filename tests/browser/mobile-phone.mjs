// A phone-sized Chromium walks the phone pages: log in, a bouquet and a channel (the zap),
// the channel's EPG and a timer, the standby switch, a message with a question.
// Usage: node mobile-phone.mjs <base address> <user> <password> [chromium]
// Prints one JSON line with what it saw; exits 1 on a failed step.
import { chromium } from './node_modules/playwright-core/index.mjs';

const [base, user, password, executable = '/usr/bin/chromium'] = process.argv.slice(2);
const seen = { steps: [], dialogs: [] };
// SHOT_DIR: a folder for a picture of every page the walk stands on (for trying it by hand).
const shotDir = process.env.SHOT_DIR;
let shots = 0;

// Status and byte count of the first 64 KB of an HTTP stream (login in the address), asked
// again until the stream's server answers.
async function firstBytes(address) {
    const url = new URL(address);
    const auth = 'Basic ' + Buffer.from(decodeURIComponent(url.username) + ':' + decodeURIComponent(url.password)).toString('base64');
    for (;;) {
        try {
            const res = await fetch(url.origin + url.pathname, { headers: { Authorization: auth } });
            const reader = res.body.getReader();
            let bytes = 0;
            while (bytes < 65536) {
                const { done, value } = await reader.read();
                if (done) break;
                bytes += value.length;
            }
            await reader.cancel();
            return { status: res.status, bytes };
        } catch (e) {
            await new Promise((r) => setTimeout(r, 200));
        }
    }
}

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
        if (shotDir)
            await page.screenshot({ path: `${shotDir}/${String(++shots).padStart(2, '0')}.png` });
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

    if (process.env.PLAY) {
        // The phone's player gets the playlist; here the stream's first bytes are read.
        await page.evaluate(() => fetch('StartStream').then((r) => r.text()));
        const address = (await page.evaluate(() => fetch('PlayStream.m3u').then((r) => r.text()))).trim();
        seen.played = await firstBytes(address);
        seen.steps.push('played');
        // The portal offers Stop while the stream runs: a tap on its picture stops it.
        await page.goto(base + '/mobile/mobilePortal.html');
        await page.waitForSelector('input[src="mobileStopStream.gif"]', { timeout: 0 });
        await Promise.all([page.waitForNavigation({ timeout: 0 }), page.click('input[src="mobileStopStream.gif"]')]);
        await page.waitForFunction(() => document.readyState === 'complete', null, { timeout: 0 });
        seen.stopOffered = (await page.$('input[src="mobileStopStream.gif"]')) !== null;
        seen.steps.push('stopped');
    }

    await page.goto(base + '/mobile/ShowLastChannels');
    await until('select a channel');
    await page.click('a[href="selectEpg?selected=1"]');
    await until(' - EPG');
    await page.click('form[action="setTimer?selected=1"] input[type=submit]');
    await page.waitForURL(/setTimer/, { timeout: 0 });
    await page.waitForFunction(() => document.title.includes('Channel EPG'), null, { timeout: 0 });
    seen.steps.push('timer set');

    await page.goto(base + '/mobile/RemoteMobile.html');
    await page.waitForSelector('input[value="Deep Standby"]', { timeout: 0 });
    seen.steps.push('remote');
    seen.standbyPicture = await page.getAttribute('input[alt=Standby]', 'src');
    // The power buttons post their command.
    await Promise.all([page.waitForNavigation({ timeout: 0 }), page.click('input[alt=Standby]')]);
    await page.waitForFunction(() => document.title === 'Remote', null, { timeout: 0 });
    seen.standbyPictureAfter = await page.getAttribute('input[alt=Standby]', 'src');

    await page.goto(base + '/mobile/MobileMessage.html');
    await until('Send message to:');
    await page.selectOption('#type', '0');
    await page.fill('#text', 'Record the match?');
    await page.click('input[type=submit]');
    await page.waitForFunction(() => location.href.includes('MobileMessage.html?answer='), null, { timeout: 0 });
    await page.waitForFunction(() => document.readyState === 'complete', null, { timeout: 0 });
    seen.answerShown = await page.textContent('#answer_text');

    const box = await page.locator('.content').boundingBox();
    seen.contentWidth = box ? box.width : 0;
    await page.goto(base + '/mobile/logoutMobile');
    await until('Password:');
    console.log(JSON.stringify(seen));
} catch (e) {
    console.log(JSON.stringify({ ...seen, error: String(e) }));
    process.exitCode = 1;
} finally {
    await browser.close();
}

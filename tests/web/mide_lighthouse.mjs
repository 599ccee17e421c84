// Lighthouse's mobile audit of the page (its default: a mid-range phone on a
// slow 4G network, simulated), from the project's own server, in Debian's
// Chromium. Not a test and not part of CI: it prints the Performance and
// Accessibility scores, and the measures behind the first.
//
//   cd tests/web && npm ci            (lighthouse is a development dependency)
//   node mide_lighthouse.mjs [BUILD_WEB_DIR] [--sin-comprimir]
//
// --sin-comprimir asks for the files as they are (identity), as the page
// went out before it was compressed.
//
// The full report is left in BUILD_WEB_DIR/lighthouse.html.

import fs from 'node:fs';
import path from 'node:path';
import { compruebaConstruida, dirDeLaWeb, sirveComprimida } from './comun.mjs';

let lighthouse;
let chromeLauncher;
try {
  lighthouse = (await import('lighthouse')).default;
  chromeLauncher = await import('chrome-launcher');
} catch {
  console.error('Falta lighthouse: npm ci en tests/web (sin --omit=dev)');
  process.exit(2);
}

const argumentos = process.argv.slice(2);
const sinComprimir = argumentos.includes('--sin-comprimir');
const dirWeb = dirDeLaWeb(argumentos.find((a) => !a.startsWith('--')));
compruebaConstruida(dirWeb);

const { proceso: servidor, direccion } = await sirveComprimida(dirWeb);

const chrome = await chromeLauncher.launch({
  chromePath: process.env.QUIMBALA_CHROMIUM ?? '/usr/bin/chromium',
  chromeFlags: [
    '--headless=new', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--autoplay-policy=no-user-gesture-required',
    ...(process.getuid?.() === 0 ? ['--no-sandbox'] : []),
  ],
});
try {
  const r = await lighthouse(direccion, {
    port: chrome.port,
    output: 'html',
    logLevel: 'error',
    onlyCategories: ['performance', 'accessibility'],
    // Chromium asks for br only over https; a phone asks a real host for it.
    extraHeaders: { 'Accept-Encoding': sinComprimir ? 'identity' : 'gzip, deflate, br' },
  });
  fs.writeFileSync(path.join(dirWeb, 'lighthouse.html'), r.report);
  const { categories, audits } = r.lhr;
  const nota = (c) => (c.score === null ? 'sin nota' : Math.round(c.score * 100));
  console.log(`Lighthouse ${r.lhr.lighthouseVersion} (móvil) en ${direccion}` +
    (sinComprimir ? ', sin comprimir' : ''));
  console.log(`  Performance: ${nota(categories.performance)}`);
  console.log(`  Accessibility: ${nota(categories.accessibility)}`);
  for (const a of ['first-contentful-paint', 'largest-contentful-paint', 'speed-index',
    'total-blocking-time', 'cumulative-layout-shift', 'interactive', 'total-byte-weight']) {
    if (audits[a]) console.log(`    ${audits[a].title}: ${audits[a].displayValue ?? audits[a].score}`);
  }
  for (const a of Object.values(audits)) {
    if (a.score !== null && a.score < 0.9 && categories.accessibility.auditRefs.some((x) => x.id === a.id)) {
      console.log(`    accesibilidad, falla: ${a.title}`);
    }
  }
  if (r.lhr.runWarnings.length) console.log(`  avisos: ${r.lhr.runWarnings.join(' | ')}`);
  console.log(`  el informe entero: ${path.join(dirWeb, 'lighthouse.html')}`);
} finally {
  await chrome.kill();
  servidor.kill();
}

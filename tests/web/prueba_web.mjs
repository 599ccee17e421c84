// The game in a browser: build-web/ served on this machine and opened in
// Debian's Chromium, headless, once for each scenario below, each in a fresh
// profile (its own storage), some of them playing a script of the game's
// driver (guiones/, docs/driver.md) in real time:
//
//   arranque     the intro reaches the main menu, drawn in colour, with no
//                picture, font or sound missing and the save file created;
//                the page is an app (manifest, icons) and, once visited,
//                starts again with the network gone
//   nueva versión  a new build's service worker replaces the old one's cache
//   recarga      a spin with forced draws and a failed climb are saved; the
//                page reloaded shows the same record, number for number
//   sin copia    the browser's storage refuses a save: the machine says so
//   sin almacén  the browser's storage cannot be opened: the menu says so
//   oculta       the page hidden: the game pauses its sound, and back
//   dos pestañas a second tab waits, and starts when the first one closes;
//                the same where the browser has no locks
//   toque        a finger on the menu plays, wakes the sound, zooms nothing
//   carga        the loading bar moves with the code before any picture or
//                sound has come, never goes back, and ends full
//   sin WebAssembly  a browser without it is told so, and downloads nothing
//   sin IndexedDB    a browser without it plays unsaved and the menu says so
//   gira         a phone held upright: the hint takes the touches over the
//                game, which pauses beneath it, and plays on when turned back
//
//   node prueba_web.mjs [BUILD_WEB_DIR] [SCENARIO ...]
//
// Exit code 0 when every scenario holds, 1 otherwise (with what failed, and
// a picture of the page in BUILD_WEB_DIR/prueba-web/).

import fs from 'node:fs';
import path from 'node:path';
import {
  abreNavegador, compruebaConstruida, dirDeLaWeb, esperaCopia, esperaEscena, esperaSalida,
  leeRegistro, preparaContexto, sirve, sirveComprimida, sondea,
} from './comun.mjs';

const [argDir, ...pedidos] = process.argv.slice(2);
const dirWeb = dirDeLaWeb(argDir);
const dirResultado = path.join(dirWeb, 'prueba-web');
// Guards against a page that never gets there, not measures of speed.
const esperaMaxMs = 120_000;
const esperaGuionMs = 180_000;

const kAvisoSinGuardar = 'No se puede guardar en este dispositivo: la partida no se conservará.';

compruebaConstruida(dirWeb);
fs.mkdirSync(dirResultado, { recursive: true });
for (const f of fs.readdirSync(dirResultado)) fs.rmSync(path.join(dirResultado, f), { force: true });

const otros = new Map();
const servidor = await sirve(dirWeb, otros);
const raiz = `http://127.0.0.1:${servidor.address().port}/`;
const direccion = `${raiz}quimbala.html`;

// What a page does wrong, whatever the scenario is looking at: an error in
// it, a file it could not get, and the game's own complaints, which start
// with "quimbala:" (a picture, font or sound it could not load).
function vigila(pagina, fallos) {
  const consola = [];
  pagina.on('console', (m) => {
    consola.push(`${m.type()}: ${m.text()}`);
    if (m.text().startsWith('quimbala:')) fallos.push(`el juego avisa: ${m.text()}`);
  });
  pagina.on('pageerror', (e) => fallos.push(`error en la página: ${e.message}`));
  pagina.on('requestfailed', (p) => fallos.push(`no se pudo descargar ${p.url()} (${p.failure()?.errorText})`));
  pagina.on('response', (r) => {
    if (r.status() >= 400) fallos.push(`${r.status()} al descargar ${r.url()}`);
  });
  return consola;
}

// A script's end: its exit code must be 0, or what the driver said is the failure.
async function guionTermina(pagina, consola, nombre) {
  const salida = await esperaSalida(pagina, esperaGuionMs);
  if (salida !== 0) {
    const dijo = consola.filter((l) => l.includes('.guion') || l.includes('línea')).join('\n    ');
    throw new Error(`el guion ${nombre} terminó con ${salida}:\n    ${dijo}`);
  }
}

function igual(hallado, esperado, que) {
  if (JSON.stringify(hallado) !== JSON.stringify(esperado))
    throw new Error(`${que}: esperado ${JSON.stringify(esperado)}, hallado ${JSON.stringify(hallado)}`);
}

// The canvas, screenshot: a black or half-drawn one has few colours, the menu
// has many, and most of them are not greys (the loading text is grey).
async function coloresDelMenu(pagina, captura) {
  const png = await pagina.locator('#canvas').screenshot({ path: captura });
  return pagina.evaluate(async (datos) => {
    const img = new Image();
    img.src = `data:image/png;base64,${datos}`;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, img.width, img.height).data;
    const vistos = new Set();
    for (let i = 0; i < px.length; i += 4) {
      const [r, v, a] = [px[i], px[i + 1], px[i + 2]];
      if (Math.max(r, v, a) - Math.min(r, v, a) > 24) vistos.add((r << 16) | (v << 8) | a);
    }
    return vistos.size;
  }, png.toString('base64'));
}

function tamanoPng(archivo) {
  const b = fs.readFileSync(archivo);
  if (b.toString('latin1', 1, 4) !== 'PNG') return null;
  return [b.readUInt32BE(16), b.readUInt32BE(20)];
}

// The page as seen from outside: hidden (another tab, the phone locked) or
// shown again, as the browser tells it.
function ponOculta(pagina, oculta) {
  return pagina.evaluate((oculta) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => oculta });
    Object.defineProperty(document, 'visibilityState', {
      configurable: true, get: () => (oculta ? 'hidden' : 'visible'),
    });
    document.dispatchEvent(new Event('visibilitychange'));
  }, oculta);
}

const estadoSonido = (pagina) =>
  pagina.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);

// comprimida: the page from the project's own server (scripts/sirve_web.py),
// asked for in Brotli and then in gzip: every big file comes back in that
// coding, and the game decodes it and reaches the menu.
async function comprimida({ navegador, fallos, nueva }) {
  const { proceso, direccion: pagina_ } = await sirveComprimida(dirWeb);
  try {
    for (const codificacion of ['br', 'gzip']) {
      // Chromium takes br only over https: the header is set by hand, as a
      // phone's browser sends it to a real host.
      const contexto = await navegador.newContext({
        viewport: { width: 1280, height: 720 },
        extraHTTPHeaders: { 'Accept-Encoding': codificacion },
      });
      const { pagina } = await nueva(contexto);
      const llegadas = new Map();
      pagina.on('response', (r) => {
        const nombre = new URL(r.url()).pathname.slice(1);
        llegadas.set(nombre, [r.status(), r.headers()['content-encoding'], r.headers()['vary']]);
      });
      await pagina.goto(pagina_);
      await esperaEscena(pagina, 'MenuPrincipal', esperaMaxMs);
      for (const f of ['quimbala.html', 'quimbala.js', 'quimbala.wasm', 'quimbala.data']) {
        igual(llegadas.get(f), [200, codificacion, 'Accept-Encoding'], `${f} pedido en ${codificacion}`);
      }
      console.log(`  en ${codificacion}: llega al menú`);
      await contexto.close();
    }
  } finally {
    proceso.kill();
  }
}

// The menu's Jugar button, letterboxed in the page: at (258, 180), 160 x 58,
// of the 550 x 400 stage (assets/escenas/escenas.cpp).
function centroDeJugar({ width: w, height: h }) {
  const escala = Math.min(w / 550, h / 400);
  return [(w - 550 * escala) / 2 + (258 + 80) * escala, (h - 400 * escala) / 2 + (180 + 29) * escala];
}

const escenarios = {
  comprimida,
  async arranque({ navegador, fallos, nueva }) {
    const contexto = await navegador.newContext({ viewport: { width: 1280, height: 720 } });
    const { pagina } = await nueva(contexto);
    await pagina.goto(direccion);
    await esperaEscena(pagina, 'MenuPrincipal', esperaMaxMs);
    // The menu's buttons and lamps fade in: let them settle for the picture.
    await pagina.waitForTimeout(1500);
    const colores = await coloresDelMenu(pagina, path.join(dirResultado, 'menu.png'));
    console.log(`  colores en el menú: ${colores}`);
    if (colores < 500) fallos.push(`el menú parece vacío: solo ${colores} colores`);

    const fila = await leeRegistro(pagina);
    if (!fila) fallos.push('no hay archivo de partida bajo /libsdl');
    else igual(fila.creditos, 50000, 'los créditos de una partida nueva');

    const manifiesto = await pagina.evaluate(async () => {
      const enlace = document.querySelector('link[rel=manifest]');
      return enlace && (await fetch(enlace.href)).json();
    });
    igual([manifiesto?.name, manifiesto?.display, manifiesto?.orientation],
      ['Quimbala', 'fullscreen', 'landscape'], 'el manifiesto');
    for (const icono of manifiesto.icons) {
      const lado = Number(icono.sizes.split('x')[0]);
      igual(tamanoPng(path.join(dirWeb, icono.src)), [lado, lado], `el icono ${icono.src}`);
    }
    igual([manifiesto.id, [...new Set(manifiesto.icons.map((i) => i.purpose))].sort()],
      ['quimbala', ['any', 'maskable']], 'el id del manifiesto y los usos de sus iconos');
    // A maskable icon shows only what lies inside the circle of 40 % of its
    // side round its middle: outside it, the background alone.
    for (const icono of manifiesto.icons.filter((i) => i.purpose === 'maskable')) {
      const fuera = await pagina.evaluate(async (src) => {
        const img = await createImageBitmap(await (await fetch(src)).blob());
        const c = new OffscreenCanvas(img.width, img.height);
        const g = c.getContext('2d');
        g.drawImage(img, 0, 0);
        const px = g.getImageData(0, 0, img.width, img.height).data;
        const [r0, v0, a0] = px;
        const radio = 0.4 * img.width;
        let distintos = 0;
        for (let y = 0; y < img.height; y++) {
          for (let x = 0; x < img.width; x++) {
            if (Math.hypot(x + 0.5 - img.width / 2, y + 0.5 - img.height / 2) <= radio) continue;
            const i = 4 * (y * img.width + x);
            if (Math.abs(px[i] - r0) + Math.abs(px[i + 1] - v0) + Math.abs(px[i + 2] - a0) > 6 || px[i + 3] < 255)
              distintos++;
          }
        }
        return distintos;
      }, icono.src);
      igual(fuera, 0, `los píxeles de ${icono.src} fuera de su zona segura que no son el fondo`);
    }
    igual(await pagina.evaluate(() => getComputedStyle(document.getElementById('canvas')).touchAction),
      'none', 'touch-action del lienzo');

    // Once the service worker holds the page, it starts with no network.
    await pagina.evaluate(() => navigator.serviceWorker.ready);
    await contexto.setOffline(true);
    await pagina.reload();
    await esperaEscena(pagina, 'MenuPrincipal', esperaMaxMs);
    console.log('  sin red: llega al menú');
  },

  async 'nueva versión'({ navegador, nueva }) {
    const contexto = await navegador.newContext({ viewport: { width: 1280, height: 720 } });
    const { pagina } = await nueva(contexto);
    await pagina.goto(direccion);
    await esperaEscena(pagina, 'MenuPrincipal', esperaMaxMs);
    await pagina.evaluate(() => navigator.serviceWorker.ready);
    const [antigua] = await pagina.evaluate(() => caches.keys());
    // A new build on the server: its worker comes in at the next visit and
    // waits behind the page...
    const sw = fs.readFileSync(path.join(dirWeb, 'sw.js'), 'utf8');
    const nueva_ = 'quimbala-nuevaversion0000';
    otros.set('/sw.js', sw.replace(antigua, nueva_));
    try {
      await pagina.reload();
      await sondea(pagina, () => navigator.serviceWorker.getRegistration().then((r) => !!(r && r.waiting)),
        null, esperaMaxMs, 'la versión nueva en espera');
      // ...and takes over at the one after, which loads again from it.
      await pagina.reload();
      await sondea(pagina, (n) => caches.keys().then((k) => k.join() === n &&
        document.body.dataset.escena === 'MenuPrincipal'), nueva_, esperaMaxMs,
      `el menú con solo la caché ${nueva_}`);
    } finally {
      otros.delete('/sw.js');
    }
  },

  async recarga({ navegador, nueva }) {
    const contexto = await navegador.newContext({ viewport: { width: 1280, height: 720 } });
    await preparaContexto(contexto, ['juega.guion', null, 'vuelve.guion']);
    const { pagina, consola } = await nueva(contexto);
    await pagina.goto(direccion);
    await guionTermina(pagina, consola, 'juega.guion');
    await esperaCopia(pagina, esperaMaxMs);
    const antes = await leeRegistro(pagina);
    console.log(`  guardado: ${JSON.stringify(antes)}`);

    await pagina.reload();
    await esperaEscena(pagina, 'MenuPrincipal', esperaMaxMs);
    igual(await leeRegistro(pagina), antes, 'la partida tras volver a cargar la página');

    // And the game shows it: the menu's credits, the machine's bonuses.
    await pagina.reload();
    await guionTermina(pagina, consola, 'vuelve.guion');
  },

  async 'sin copia'({ navegador, nueva }) {
    const contexto = await navegador.newContext({ viewport: { width: 1280, height: 720 } });
    // The first copy (the new record) goes in; every later one finds the
    // storage full.
    await contexto.addInitScript(() => {
      const transacciones = new WeakMap();
      let n = 0;
      const pon = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (...a) {
        if (!transacciones.has(this.transaction)) transacciones.set(this.transaction, ++n);
        if (transacciones.get(this.transaction) > 1)
          throw new DOMException('Sin espacio', 'QuotaExceededError');
        return pon.apply(this, a);
      };
    });
    await preparaContexto(contexto, ['sin_copia.guion']);
    const { pagina, consola } = await nueva(contexto);
    await pagina.goto(direccion);
    await guionTermina(pagina, consola, 'sin_copia.guion');
    igual(await pagina.evaluate(() => Module.estadoCopia().perdida), true, 'la copia perdida');
  },

  async 'sin almacén'({ navegador, nueva }) {
    const contexto = await navegador.newContext({ viewport: { width: 1280, height: 720 } });
    await contexto.addInitScript(() => {
      IDBFactory.prototype.open = () => {
        throw new DOMException('No hay almacén', 'InvalidStateError');
      };
    });
    await preparaContexto(contexto, ['sin_almacen.guion']);
    const { pagina, consola } = await nueva(contexto);
    await pagina.goto(direccion);
    await guionTermina(pagina, consola, 'sin_almacen.guion');
    igual(await pagina.evaluate(() => Module.partidaNoCargada), true, 'la partida sin cargar');
  },

  async oculta({ navegador, fallos, nueva }) {
    const contexto = await navegador.newContext({ viewport: { width: 1280, height: 720 } });
    await preparaContexto(contexto, ['oculta.guion']);
    const { pagina, consola } = await nueva(contexto);
    // The script prints twice: hidden at the first, shown at the second.
    let marcas = 0;
    const cambios = [];
    pagina.on('console', (m) => {
      if (!m.text().includes('scene =')) return;
      cambios.push((async () => {
        const oculta = ++marcas === 1;
        const copias = await pagina.evaluate(() => Module.estadoCopia().hechas);
        await ponOculta(pagina, oculta);
        await pagina.waitForTimeout(500);
        const sonido = await estadoSonido(pagina);
        if (sonido !== (oculta ? 'suspended' : 'running'))
          fallos.push(`el sonido con la página ${oculta ? 'oculta' : 'a la vista'}: ${sonido}`);
        if (oculta && (await pagina.evaluate(() => Module.estadoCopia().hechas)) <= copias)
          fallos.push('ocultar la página no copió la partida');
      })());
    });
    await pagina.goto(direccion);
    await guionTermina(pagina, consola, 'oculta.guion');
    await Promise.all(cambios);
    igual(marcas, 2, 'las marcas del guion');
  },

  async 'dos pestañas'({ navegador, nueva }) {
    for (const sinCandados of [false, true]) {
      console.log(sinCandados ? '  sin navigator.locks (http fuera de localhost)' : '  con navigator.locks');
      const contexto = await navegador.newContext({ viewport: { width: 1280, height: 720 } });
      if (sinCandados) {
        await contexto.addInitScript(() =>
          Object.defineProperty(Navigator.prototype, 'locks', { configurable: true, get: () => undefined }));
      }
      const primera = (await nueva(contexto)).pagina;
      await primera.goto(direccion);
      await esperaEscena(primera, 'MenuPrincipal', esperaMaxMs);
      const segunda = (await nueva(contexto)).pagina;
      await segunda.goto(direccion);
      await segunda.waitForFunction(
        () => document.getElementById('estado').textContent.includes('otra pestaña'), null,
        { timeout: esperaMaxMs });
      // Long enough for a game that had started to reach its menu.
      await segunda.waitForTimeout(4000);
      igual(await segunda.evaluate(() => document.body.dataset.escena ?? null), null,
        'la escena de la segunda pestaña');
      await primera.close();
      await esperaEscena(segunda, 'MenuPrincipal', esperaMaxMs);
      await contexto.close();
    }
  },

  async toque({ nueva }) {
    // A browser that keeps sound off until the page is touched; and until
    // then the page is only read through the protocol, since playwright's
    // own reads count as a touch.
    const navegador = await abreNavegador({ tocarParaOir: true });
    try {
      const contexto = await navegador.newContext({
        viewport: { width: 1280, height: 720 }, hasTouch: true, isMobile: true,
      });
      const { pagina } = await nueva(contexto);
      const cdp = await contexto.newCDPSession(pagina);
      const lee = async (expresion) =>
        (await cdp.send('Runtime.evaluate', { expression: expresion, returnByValue: true })).result.value;
      const espera = async (expresion, que) => {
        for (const fin = Date.now() + esperaMaxMs; Date.now() < fin;) {
          if (await lee(expresion)) return;
          await new Promise((r) => setTimeout(r, 100));
        }
        throw new Error(`no se llegó a ${que}`);
      };
      const sonido = 'Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state';
      await pagina.goto(direccion);
      await espera('document.body.dataset.escena === "MenuPrincipal"', 'el menú');
      await new Promise((r) => setTimeout(r, 1500));
      igual(await lee(sonido), 'suspended', 'el sonido antes de tocar');

      // The menu's Jugar button: at (258, 180), 160 x 58, of the 550 x 400
      // stage (assets/escenas/escenas.cpp), letterboxed in the page.
      const { width: w, height: h } = pagina.viewportSize();
      const escala = Math.min(w / 550, h / 400);
      const x = (w - 550 * escala) / 2 + (258 + 80) * escala;
      const y = (h - 400 * escala) / 2 + (180 + 29) * escala;
      await pagina.touchscreen.tap(x, y);
      await espera('document.body.dataset.escena === "Juego"', 'la máquina tras tocar Jugar');
      await espera(`(${sonido}) === "running"`, 'el sonido en marcha tras tocar');

      // A pinch on the stage zooms nothing, scrolls nothing.
      await cdp.send('Input.synthesizePinchGesture', {
        x: 640, y: 360, scaleFactor: 2, gestureSourceType: 'touch',
      });
      igual(await lee('[visualViewport.scale, scrollX, scrollY]'), [1, 0, 0],
        'la página tras pellizcarla');
    } finally {
      await navegador.close();
    }
  },

  async carga({ navegador, nueva }) {
    const contexto = await navegador.newContext({ viewport: { width: 1280, height: 720 } });
    await contexto.addInitScript(() => {
      window.quimbalaBarra = [];
      const valor = () => Number(document.getElementById('carga')?.getAttribute('aria-valuenow') ?? 0);
      new MutationObserver(() => {
        const barra = document.getElementById('carga');
        if (barra && !barra.hidden) window.quimbalaBarra.push(valor());
      }).observe(document, { subtree: true, childList: true, attributes: true });
      // The pictures and sounds are asked for only once the bar has moved
      // (or after a long while): until then only the code can move it.
      const abre = XMLHttpRequest.prototype.open;
      const envia = XMLHttpRequest.prototype.send;
      XMLHttpRequest.prototype.open = function (metodo, url, ...resto) {
        this.quimbalaUrl = String(url);
        return abre.call(this, metodo, url, ...resto);
      };
      XMLHttpRequest.prototype.send = function (...a) {
        if (!this.quimbalaUrl.endsWith('quimbala.data')) return envia.apply(this, a);
        const desde = performance.now();
        const mira = () => {
          if (valor() > 0 || performance.now() - desde > 20000) {
            window.quimbalaSinDatos = valor();
            envia.apply(this, a);
          } else {
            setTimeout(mira, 10);
          }
        };
        mira();
      };
    });
    const { pagina } = await nueva(contexto);
    await pagina.goto(direccion);
    await esperaEscena(pagina, 'MenuPrincipal', esperaMaxMs);
    const [sinDatos, valores] = await pagina.evaluate(() => [window.quimbalaSinDatos, window.quimbalaBarra]);
    console.log(`  la barra con solo el código: ${sinDatos} %; ${valores.length} pasos hasta ${valores.at(-1)} %`);
    if (!(sinDatos > 0 && sinDatos < 100)) throw new Error(`la barra sin los datos: ${sinDatos}`);
    igual(valores.every((v, i) => i === 0 || v >= valores[i - 1]), true, 'la barra, que nunca vuelve atrás');
    igual(valores.at(-1), 100, 'la barra al acabar la carga');
    igual(await pagina.evaluate(() => getComputedStyle(document.getElementById('estado')).display), 'none',
      'el aviso de carga con el juego en marcha');
  },

  async 'sin WebAssembly'({ navegador, nueva }) {
    const contexto = await navegador.newContext({ viewport: { width: 1280, height: 720 } });
    await contexto.addInitScript(() => { delete window.WebAssembly; });
    const { pagina } = await nueva(contexto);
    const pedidos_ = [];
    pagina.on('request', (p) => pedidos_.push(new URL(p.url()).pathname));
    await pagina.goto(direccion);
    await pagina.waitForFunction(() => document.getElementById('texto').textContent.includes('WebAssembly'),
      null, { timeout: esperaMaxMs });
    // Long enough for a game that had been fetched to say something else.
    await pagina.waitForTimeout(2000);
    igual(await pagina.evaluate(() => [document.getElementById('texto').textContent.startsWith(
      'Este navegador no puede ejecutar el juego'), document.getElementById('carga').hidden]),
    [true, true], 'el aviso sin WebAssembly, sin barra');
    const descargados = pedidos_.filter((r) => /quimbala\.(js|wasm|data)$/.test(r));
    igual(descargados, [], 'lo descargado sin WebAssembly');
  },

  async 'sin IndexedDB'({ navegador, nueva }) {
    const contexto = await navegador.newContext({ viewport: { width: 1280, height: 720 } });
    await contexto.addInitScript(() => {
      Object.defineProperty(window, 'indexedDB', { configurable: true, get: () => undefined });
    });
    await preparaContexto(contexto, ['sin_almacen.guion']);
    const { pagina, consola } = await nueva(contexto);
    await pagina.goto(direccion);
    await guionTermina(pagina, consola, 'sin_almacen.guion');
    igual(await pagina.evaluate(() => [typeof window.indexedDB, Module.partidaNoCargada]),
      ['undefined', true], 'sin IndexedDB, la partida sin cargar');
  },

  async gira({ navegador, fallos, nueva }) {
    const apaisada = { width: 1280, height: 720 };
    const contexto = await navegador.newContext({ viewport: apaisada, hasTouch: true, isMobile: true });
    await preparaContexto(contexto, ['gira.guion']);
    const { pagina, consola } = await nueva(contexto);
    let marcas = 0;
    const cambios = [];
    pagina.on('console', (m) => {
      if (!m.text().includes('scene =')) return;
      const marca = ++marcas;
      cambios.push((async () => {
        if (marca === 1) {
          // The first touch takes the page full screen, which on this
          // emulated phone's landscape screen would turn it back at once:
          // a touch beside the stage spends it, and the page leaves it.
          await pagina.touchscreen.tap(20, apaisada.height / 2);
          await pagina.waitForFunction(() => document.fullscreenElement, null, { timeout: 5000 });
          await pagina.evaluate(() => document.exitFullscreen());
          const vertical = { width: 720, height: 1280 };
          await pagina.setViewportSize(vertical);
          await pagina.waitForFunction(() => Module.SDL2.audioContext.state === 'suspended', null,
            { timeout: 5000, polling: 50 });
          const [x, y] = centroDeJugar(vertical);
          igual(await pagina.evaluate(([x, y]) => document.elementFromPoint(x, y).id, [x, y]), 'gira',
            'lo que hay sobre el botón Jugar con el móvil vertical');
          await pagina.touchscreen.tap(x, y);
          await pagina.waitForTimeout(300);
          const sonido = await estadoSonido(pagina);
          if (sonido !== 'suspended') fallos.push(`el sonido bajo el aviso, tras tocarlo: ${sonido}`);
        } else {
          await pagina.setViewportSize(apaisada);
          await pagina.waitForTimeout(300);
          const sonido = await estadoSonido(pagina);
          if (sonido !== 'running') fallos.push(`el sonido con el móvil de nuevo horizontal: ${sonido}`);
        }
      })().catch((e) => fallos.push(e.message)));
    });
    await pagina.goto(direccion);
    await guionTermina(pagina, consola, 'gira.guion');
    await Promise.all(cambios);
    igual(marcas, 2, 'las marcas del guion');
  },
};

const nombres = pedidos.length ? pedidos : Object.keys(escenarios);
for (const n of nombres) {
  if (!escenarios[n]) {
    console.error(`Escenario desconocido: ${n} (hay: ${Object.keys(escenarios).join(', ')})`);
    process.exit(2);
  }
}

const navegador = await abreNavegador();
const resultados = [];
try {
  for (const nombre of nombres) {
    console.log(`Escenario ${nombre}: ${direccion}`);
    const fallos = [];
    const paginas = [];
    const nueva = async (contexto) => {
      const pagina = await contexto.newPage();
      const consola = vigila(pagina, fallos);
      paginas.push({ pagina, consola });
      return { pagina, consola };
    };
    try {
      await escenarios[nombre]({ navegador, fallos, nueva });
    } catch (e) {
      fallos.push(e.message);
    }
    if (fallos.length) {
      const archivo = (i) => path.join(dirResultado, `${nombre.replace(/ /g, '_')}-fallo${i || ''}.png`);
      for (const [i, { pagina, consola }] of paginas.entries()) {
        if (pagina.isClosed()) continue;
        await pagina.screenshot({ path: archivo(i) }).catch(() => {});
        console.error(`  consola de la página ${i + 1} (${archivo(i)}):`);
        for (const l of consola.slice(-30)) console.error(`    ${l}`);
      }
      for (const f of fallos) console.error(`FALLO (${nombre}): ${f}`);
    } else {
      console.log(`  bien`);
    }
    resultados.push(fallos.length === 0);
    for (const { pagina } of paginas) await pagina.context().close().catch(() => {});
  }
} finally {
  await navegador.close();
  servidor.close();
}

const bien = resultados.filter(Boolean).length;
const mal = resultados.length - bien;
console.log(mal ? `La prueba en el navegador falló: ${mal} de ${resultados.length} escenarios.`
  : `La prueba en el navegador pasó: ${bien} escenarios.`);
console.log(`web: ${bien} passed, ${mal} failed`);
process.exit(mal ? 1 : 0);

// Runs DOSBox-X (the `emulators` package's wasm build) for the end-to-end tests; drive C: mirrors a host folder.
//
//   node dosboxx.js <emulators folder> <host folder> <dosbox-x.conf>
//
// The configuration's [autoexec] ends with `echo <END_MARK>`: when the shell prints it, the guest's files are
// copied back a last time and the driver ends with 0. Standard input takes "key <GLFW code> <1 down|0 up>" lines.
// The emulator's own crashes (wasm runtime errors) end the driver with CRASHED and the error on standard error.
"use strict";
const fs = require("fs");
const path = require("path");
const readline = require("readline");

const END_MARK = "quorva: commands done";
const CRASHED = 3;
const MIRROR_INTERVAL_MS = 50;

const [emulatorsFolder, hostRoot, confFile] = process.argv.slice(2);

// A wasm runtime error ("unreachable", "null function or function signature mismatch") is the emulator's own.
function failed(error) {
  const own = error instanceof WebAssembly.RuntimeError;
  const text = own ? "DOSBox-X crashed on its own: " + error : "dosboxx.js: " + (error && error.stack || error);
  process.stderr.write(text + "\n");
  process.exit(own ? CRASHED : 1);
}
process.on("uncaughtException", failed);
process.on("unhandledRejection", failed);

// The host folder's files as name -> "modification time:size", names relative with "/" between folders.
function hostStats(folder, prefix = "", stats = new Map()) {
  for (const entry of fs.readdirSync(folder, {withFileTypes: true})) {
    const full = path.join(folder, entry.name);
    if (entry.isDirectory()) {
      hostStats(full, prefix + entry.name + "/", stats);
    } else {
      const fileStamp = stamp(full);
      if (fileStamp !== undefined) stats.set(prefix + entry.name, fileStamp);
    }
  }
  return stats;
}

// A host file's "modification time:size", or undefined when the test has just deleted it.
function stamp(file) {
  const stat = fs.statSync(file, {bigint: true, throwIfNoEntry: false});
  return stat && stat.mtimeNs + ":" + stat.size;
}

function readIfThere(file) {
  try {
    return fs.readFileSync(file);
  } catch (error) {
    if (error.code === "ENOENT") return undefined;
    throw error;
  }
}

function same(a, b) {
  if (a === undefined || b === undefined) return a === b;
  return Buffer.compare(Buffer.from(a.buffer, a.byteOffset, a.byteLength), b) === 0;
}

// The host folder as the guest's drive starts with it: name -> {data, stamp}.
function hostFiles() {
  const files = new Map();
  for (const [name, hostStamp] of hostStats(hostRoot)) {
    files.set(name, {data: fs.readFileSync(path.join(hostRoot, name)), stamp: hostStamp});
  }
  return files;
}

// Two-way mirror between the emulator's drive (its in-memory file system) and the host folder: a file that
// changed on one side since the last pass is copied to the other side or deleted there; the guest wins a tie.
class Mirror {
  // `synced`: name -> {data, stamp}, what both sides hold now.
  constructor(FS, guestRoot, synced) {
    this.FS = FS;
    this.guestRoot = guestRoot;
    this.synced = synced;
  }

  guestFiles(folder = this.guestRoot, prefix = "", files = new Map()) {
    for (const name of this.FS.readdir(folder)) {
      if (name === "." || name === ".." || (prefix === "" && name === ".jsdos")) continue;
      const full = folder + "/" + name;
      const node = this.FS.lookupPath(full).node;
      if (this.FS.isDir(node.mode)) {
        this.guestFiles(full, prefix + name + "/", files);
      } else {
        files.set(prefix + name, node.contents ? node.contents.subarray(0, node.usedBytes) : new Uint8Array(0));
      }
    }
    return files;
  }

  pass() {
    const guest = this.guestFiles();
    const host = hostStats(hostRoot);
    for (const name of new Set([...guest.keys(), ...host.keys(), ...this.synced.keys()])) {
      const last = this.synced.get(name) || {data: undefined, stamp: undefined};
      const data = guest.get(name);
      let now;
      if (!same(data, last.data)) {
        now = {data: data && Buffer.from(data), stamp: this.toHost(name, data)};
      } else if (host.get(name) !== last.stamp) {
        now = {data: this.toGuest(name, host.get(name)), stamp: host.get(name)};
      } else {
        continue;
      }
      if (now.data === undefined) {
        this.synced.delete(name);
      } else {
        this.synced.set(name, now);
      }
    }
  }

  // Writes or deletes the host's copy; returns its new stamp.
  toHost(name, data) {
    const file = path.join(hostRoot, name);
    if (data === undefined) {
      fs.rmSync(file, {force: true});
      return undefined;
    }
    fs.mkdirSync(path.dirname(file), {recursive: true});
    fs.writeFileSync(file, data);
    return stamp(file);
  }

  // Copies the host's file (or its absence) to the guest; returns the data copied.
  toGuest(name, hostStamp) {
    const file = this.guestRoot + "/" + name;
    const data = hostStamp === undefined ? undefined : readIfThere(path.join(hostRoot, name));
    if (data === undefined) {
      if (this.FS.analyzePath(file).exists) this.FS.unlink(file);
      return undefined;
    }
    this.FS.mkdirTree(path.posix.dirname(file));
    this.FS.writeFile(file, data);
    return data;
  }
}

function keyboard(ci) {
  readline.createInterface({input: process.stdin}).on("line", (line) => {
    const [command, code, down] = line.split(" ");
    if (command === "key") ci.sendKeyEvent(Number(code), down === "1");
  }).on("close", () => process.exit(1));
}

async function main() {
  require(path.join(emulatorsFolder, "dist", "emulators.js"));
  const emulators = global.emulators;
  emulators.pathPrefix = path.join(emulatorsFolder, "dist") + "/";
  const initial = hostFiles();
  const entries = [...initial].map(([name, {data}]) => ({path: name, contents: new Uint8Array(data)}));
  entries.push({dosboxConf: fs.readFileSync(confFile, "utf8"), jsdosConf: {version: "8"}});
  const ci = await emulators.dosboxXNode(entries);
  const module = ci.transport.module;
  const mirror = new Mirror(module.FS, module.FS.cwd(), initial);
  const timer = setInterval(() => mirror.pass(), MIRROR_INTERVAL_MS);
  ci.events().onStdout((text) => {
    process.stdout.write(text.replace(/\x1b\[[0-9;]*[A-Za-z]/g, ""));
    if (text.includes(END_MARK)) {
      clearInterval(timer);
      mirror.pass();
      process.exit(0);
    }
  });
  keyboard(ci);
}

main().catch(failed);

// Loads an HTML page written by the page writer into a small stand-in of the browser's table model, runs
// its scripts, and prints each table's data rows (cell markup joined by " | ") as the page shows them.
// Arguments: the page (Shift_JIS), then commands "click <table> <row>" that run a row's onclick text.
const fs = require('fs'), vm = require('vm');
const text = new TextDecoder('shift_jis').decode(fs.readFileSync(process.argv[2]));

function Cell() { this.innerHTML = ''; this.className = ''; this.style = {cssText: ''}; this.attrs = {}; }
Cell.prototype.setAttribute = function (k, v) { this.attrs[k] = v; };
function Row(table) { this.table = table; this.cells = []; }
Object.defineProperty(Row.prototype, 'rowIndex', {get() { return this.table.rows.indexOf(this); }});
Row.prototype.insertCell = function (i) { const c = new Cell(); this.cells.splice(i, 0, c); return c; };
function Table(id, heading) {
  this.id = id; this.rows = [];
  for (let i = 0; i < heading; i++) { const r = new Row(this); r.heading = true; this.rows.push(r); }
}
Table.prototype.insertRow = function (i) { const r = new Row(this); this.rows.splice(i, 0, r); return r; };
Table.prototype.deleteRow = function (i) { this.rows.splice(i, 1); };

const tables = {};
let m;
const tableRe = /<table class='(\w+)' id='\w+'>([\s\S]*?)<\/table>/g;
while ((m = tableRe.exec(text))) tables[m[1]] = new Table(m[1], (m[2].match(/<tr>/g) || []).length);
const page = {
  navigator: {userAgent: 'node'},
  document: {getElementById: (id) => tables[id] || null, body: {style: {cursor: ''}}},
  alert: () => { page.hacked = 1; },
};
vm.createContext(page);
const scriptRe = /<script type='text\/javascript'>\r\n<!--\r\n([\s\S]*?)\/\/ -->\r\n<\/script>/g;
while ((m = scriptRe.exec(text))) vm.runInContext(m[1], page);

function dump(label) {
  for (const id of Object.keys(tables).sort()) {
    const t = tables[id];
    for (const r of t.rows) {
      if (r.heading) { console.log(label + ' ' + id + ' head'); continue; }
      console.log(label + ' ' + id + ' ' + r.cells.map((c) => c.innerHTML).join(' | '));
    }
  }
}
dump('load');
for (let i = 3; i + 2 < process.argv.length + 1; i += 3) {
  if (process.argv[i] !== 'click') break;
  const t = tables[process.argv[i + 1]];
  const row = t.rows.filter((r) => !r.heading)[Number(process.argv[i + 2])];
  const cell = row.cells.find((c) => c.attrs.onclick);
  vm.runInContext(cell.attrs.onclick, page);
  dump('click' + (i / 3 | 0));
}
console.log('hacked ' + typeof page.hacked);

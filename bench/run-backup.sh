#!/usr/bin/env bash
# TorBackup on one SQLite company of at least 100 MB of winnings rows, side by
# side with Info-ZIP's "zip -6" of the same file: time (best of N runs) and
# archive size. Goal: at most 1.1 times zip's time, archive at most 1% larger.
# Usage: bash bench/run-backup.sh [runs] [rows]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BRX_BUILD_DIR:-build}
REPS=${1:-5}
ROWS=${2:-300000}
[ -f "$BUILD/build.ninja" ] || cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRX_WERROR=ON >/dev/null
cmake --build "$BUILD" --target TorBackup brx_installation >/dev/null

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cp -r "$BUILD/installation" "$WORK/sala"
DB="$WORK/sala/database/Demo.mdb"

# Winnings as a hall records them: ticket codes, amounts, dates, notes.
sqlite3 "$DB" >/dev/null <<SQL
PRAGMA journal_mode = OFF;
PRAGMA synchronous = OFF;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $ROWS)
INSERT INTO ClientiTeste (CodCliente, CodLocale, DataOperazione, DataTiket, IdTiket, Valore, Detrazione, Vincita,
  ValoreOperazione, TipoPagamento, iban, Banca, Apparecchio, NomeGestore, NomeSala, iddata, idoperatore, Inviato,
  Sincronizzato, Email, Import, Annotazione, Cumulativo, IdAssegno, NumeroVincita)
SELECT printf('CL%06d', abs(random()) % 40000), 1000 + i % 7,
  datetime('2019-01-01', printf('+%d minutes', i * 5)), datetime('2019-01-01', printf('+%d minutes', i * 5 - 3)),
  printf('%016X', abs(random())), printf('%d.%02d00', 1000 + abs(random()) % 9000, abs(random()) % 100),
  printf('%d.0000', abs(random()) % 200), printf('%d.%02d00', 800 + abs(random()) % 8000, abs(random()) % 100),
  printf('Vincita su apparecchio VLT numero %d', abs(random()) % 500),
  CASE abs(random()) % 3 WHEN 0 THEN 'Contanti' WHEN 1 THEN 'Bonifico' ELSE 'Assegno' END,
  printf('IT%02d X%05d %05d %012d', abs(random()) % 100, abs(random()) % 100000, abs(random()) % 100000, abs(random()) % 1000000000000),
  CASE abs(random()) % 4 WHEN 0 THEN 'Banca Intesa' WHEN 1 THEN 'Unicredit' WHEN 2 THEN 'Banco BPM' ELSE 'BPER' END,
  printf('VLT-%04d', abs(random()) % 500), 'Gestore Giochi Srl', 'Sala Giochi Demo - Via Roma 12, Milano',
  datetime('2019-01-01', printf('+%d minutes', i * 5 + 1)), printf('OP%02d', abs(random()) % 12),
  abs(random()) % 2, abs(random()) % 2, 0, '0.0000',
  CASE WHEN abs(random()) % 4 = 0 THEN printf('Pagamento verificato dal responsabile di sala, documento %d', abs(random()) % 100000) ELSE NULL END,
  0, printf('%010d', abs(random()) % 10000000000), printf('V%08d', i)
FROM n;
SQL
SIZE=$(stat -c %s "$DB")
echo "company database: $((SIZE / 1048576)) MB, $ROWS winnings rows"
[ "$SIZE" -ge 104857600 ] || echo "warning: below 100 MB, raise the rows"

printf '[Config]\r\npathKestra=%s/\r\noraInizio=0\r\nnumBackup=0\r\nlog=1\r\n' "$WORK/sala" > "$WORK/sala/bin/backup.ini"
ARCHIVE="$WORK/sala/Backup/$(date +%Y-%m-%d).zip"

best() { sort -n | head -1; }
cat "$DB" > /dev/null   # both read from the page cache
tor=$(for _ in $(seq "$REPS"); do
  rm -f "$ARCHIVE"
  start=$(date +%s%N); "$WORK/sala/bin/TorBackup"; echo $(( ($(date +%s%N) - start) / 1000000 ))
done | best)
zipms=$(for _ in $(seq "$REPS"); do
  rm -f "$WORK/zip6.zip"
  start=$(date +%s%N); zip -6 -q -j "$WORK/zip6.zip" "$DB"; echo $(( ($(date +%s%N) - start) / 1000000 ))
done | best)
unzip -tq "$ARCHIVE" >/dev/null
tsize=$(stat -c %s "$ARCHIVE"); zsize=$(stat -c %s "$WORK/zip6.zip")
echo "TorBackup (snapshot, zip, archive): ${tor} ms, archive ${tsize} bytes"
echo "zip -6 of the same file:            ${zipms} ms, archive ${zsize} bytes"
awk -v t="$tor" -v z="$zipms" -v ts="$tsize" -v zs="$zsize" \
  'BEGIN { printf "time ratio %.2f (goal at most 1.1), size ratio %.3f (goal at most 1.01)\n", t / z, ts / zs }'

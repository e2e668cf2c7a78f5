#!/usr/bin/env bash
# Serves a built page folder through Debian's nginx, as a user without root, in the foreground:
#   bash scripts/web-serve.sh SITE_DIR PORT
# The server's own files (configuration, log, pid) go to build-web/nginx/<port>/.
set -euo pipefail
cd "$(dirname "$0")/.."
SITE=$(realpath "$1")
PORT=$2
RUN=$PWD/build-web/nginx/$PORT
mkdir -p "$RUN/tmp"
MODULE=/usr/lib/nginx/modules/ngx_http_brotli_static_module.so
{
  [ -f "$MODULE" ] && echo "load_module $MODULE;"
  cat <<CONF
daemon off;
worker_processes 1;
pid $RUN/nginx.pid;
error_log $RUN/error.log warn;
events { worker_connections 256; }
http {
    access_log $RUN/access.log;
    client_body_temp_path $RUN/tmp/body;
    proxy_temp_path $RUN/tmp/proxy;
    fastcgi_temp_path $RUN/tmp/fastcgi;
    uwsgi_temp_path $RUN/tmp/uwsgi;
    scgi_temp_path $RUN/tmp/scgi;
    sendfile on;
    default_type application/octet-stream;
    server {
        listen 127.0.0.1:$PORT;
        root $SITE;
        include $PWD/packaging/nginx/haul-site.conf;
    }
}
CONF
} > "$RUN/nginx.conf"
echo "Haul is served on http://127.0.0.1:$PORT/ (Ctrl+C stops)"
exec /usr/sbin/nginx -p "$RUN" -c "$RUN/nginx.conf" -e "$RUN/error.log"

// A bare Bullet program, the reference start for bench_startup_bench: a world with a ground
// and a falling box, one step, then a byte on the file descriptor named by its argument.
#include <unistd.h>

#include <cstdlib>

#include <btBulletDynamicsCommon.h>

int main(int argc, char** argv) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));

    btBoxShape groundShape(btVector3(50, 0.5f, 50));
    btRigidBody ground(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &groundShape));
    ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    world.addRigidBody(&ground);

    btBoxShape boxShape(btVector3(0.5f, 0.5f, 0.5f));
    btVector3 inertia;
    boxShape.calculateLocalInertia(1, inertia);
    btRigidBody box(btRigidBody::btRigidBodyConstructionInfo(1, nullptr, &boxShape, inertia));
    box.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 2, 0)));
    world.addRigidBody(&box);

    world.stepSimulation(1.0f / 50.0f, 1, 1.0f / 50.0f);
    int status = box.getWorldTransform().getOrigin().y() < 2 ? 0 : 1;
    if (argc > 1) {
        int fd = std::atoi(argv[1]);
        char c = 1;
        if (::write(fd, &c, 1) != 1) status = 1;
        ::close(fd);
    }
    world.removeRigidBody(&box);
    world.removeRigidBody(&ground);
    return status;
}

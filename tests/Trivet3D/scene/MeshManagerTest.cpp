/*
 * Exercises mesh creation by type through MeshManager, then the Mesh itself: bounding volumes,
 * copying, cloning, buffers and subdivision. The manager tests pass face counts and sizes to
 * CreateMesh and read them back from the concrete class, so both the choice of generator and the
 * argument order are pinned down. The buffer tests create a RecordingRoot first, and the renderer
 * calls and frame events then go through it. In the threaded test the order matters: the worker
 * must be waited for and the render event fired before the mesh is ready again.
 */
#include "Trivet3D/scene/Cone.h"
#include "Trivet3D/scene/Cube.h"
#include "Trivet3D/scene/Cylinder.h"
#include "Trivet3D/scene/Icosaedron.h"
#include "Trivet3D/scene/MeshManager.h"
#include "Trivet3D/scene/Plane.h"
#include "Trivet3D/scene/PnTrianglesDivider.h"
#include "Trivet3D/scene/Projection.h"
#include "Trivet3D/scene/Sphere.h"
#include "Trivet3D/scene/Submesh.h"
#include "Trivet3D/scene/Torus.h"

#include "Trivet3D/main/FrameEvent.h"
#include "Trivet3D/render_system/VertexBuffer.h"

#include "support/LogCapture.h"
#include "support/RecordingBackend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Trivet3D;
typedef Trivet::Math::Point< float, 3 > P3;

// Each row gives the point and face totals for its arguments. Type 5 with { 3, 4 } has 3 * 4 = 12
// points and 2 * 12 = 24 faces. Type 6 with { 2, 5 } has ( 2 + 2 ) * ( 5 + 2 ) = 28 points and 2 *
// 3 * 6 = 36 faces, so n subdivisions mean n + 1 cells along a side.
TEST( MeshManager, CreateMeshByType )
{
	struct Case
	{
		int m_iType;
		std::vector< uint32_t > m_arrayFaces;
		std::vector< float > m_arraySizes;
		uint32_t m_uiPoints;
		uint32_t m_uiFaces;
	};
	std::vector< Case > const l_cases =
	{
		{ 0, {}, {}, 0, 0 },
		{ 1, { 4 }, { 2.0f, 1.0f }, 6, 8 },
		{ 2, { 3 }, { 2.0f, 1.0f }, 8, 12 },
		{ 3, { 6 }, { 1.0f }, 14, 24 },
		{ 4, {}, { 1.0f, 2.0f, 3.0f }, 8, 12 },
		{ 5, { 3, 4 }, { 1.0f, 3.0f }, 12, 24 },
		{ 6, { 2, 5 }, { 10.0f, 20.0f }, 28, 36 },
		{ 7, { 2 }, { 1.0f }, 42, 80 },
		{ 8, { 2 }, { 3.0f }, 18, 20 },
	};

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_iType );
		// A new manager per row keeps a mesh registered by one case from affecting the lookups of
		// the next.
		MeshManager l_manager( nullptr );
		std::string l_strName = "mesh" + std::to_string( l_case.m_iType );
		std::shared_ptr< Mesh > l_pMesh = l_manager.CreateMesh( l_strName, l_case.m_arrayFaces, l_case.m_arraySizes, eMESH_TYPE( l_case.m_iType ) );
		// Stops here on a null mesh, because the checks below dereference it.
		ASSERT_TRUE( l_pMesh );
		EXPECT_EQ( int( l_pMesh->GetMeshType() ), l_case.m_iType );
		EXPECT_EQ( l_pMesh->GetName(), l_strName );
		EXPECT_EQ( l_pMesh->GetManager(), &l_manager );
		EXPECT_EQ( l_manager.GetElementByName( l_strName ), l_pMesh );
		EXPECT_EQ( l_pMesh->GetNbVertex(), l_case.m_uiPoints );
		EXPECT_EQ( l_pMesh->GetNbFaces(), l_case.m_uiFaces );
	}

	// Capturing starts after the valid cases, so the exact comparison below sees just the messages
	// of the three refused calls.
	TrivetTest::LogCapture l_log;
	MeshManager l_manager( nullptr );
	// 9 is one past the highest type in the table above. The other two calls use known types with
	// too few arguments: a size missing for the cone, a face count missing for the torus.
	EXPECT_FALSE( l_manager.CreateMesh( "nine", {}, {}, eMESH_TYPE( 9 ) ) );
	EXPECT_FALSE( l_manager.CreateMesh( "short", { 4 }, { 1.0f }, eCone ) );
	EXPECT_FALSE( l_manager.CreateMesh( "torus", { 4 }, { 1.0f, 2.0f }, eTorus ) );
	// A refused call must not leave its name behind in the manager.
	EXPECT_EQ( l_manager.GetElementCount(), 0u );
	// The extra parentheses keep the commas of the initialiser list from being read as separate
	// macro arguments.
	EXPECT_EQ( l_log.Messages(), ( std::vector< std::string >
	{
		"Can't create mesh nine - Undefined mesh type",
		"Can't create mesh short - 1 face counts and 2 sizes needed, 1 and 1 given",
		"Can't create mesh torus - 2 face counts and 2 sizes needed, 1 and 2 given",
	} ) );
}

// The values within one call differ from each other, so two swapped arguments would show up in the
// getters. The dynamic cast gives null for a wrong class, which makes each ASSERT_TRUE a check of
// the created type too.
TEST( MeshManager, ArgumentsReachTheGenerators )
{
	MeshManager l_manager( nullptr );
	std::shared_ptr< Cube > l_pCube = std::dynamic_pointer_cast< Cube >( l_manager.CreateMesh( "cube", {}, { 1.0f, 2.0f, 3.0f }, eCube ) );
	ASSERT_TRUE( l_pCube );
	EXPECT_EQ( l_pCube->GetWidth(), 1.0f );
	EXPECT_EQ( l_pCube->GetHeight(), 2.0f );
	EXPECT_EQ( l_pCube->GetDepth(), 3.0f );

	// Face counts go to X then Y, sizes to width then length.
	std::shared_ptr< Plane > l_pPlane = std::dynamic_pointer_cast< Plane >( l_manager.CreateMesh( "plane", { 2, 5 }, { 10.0f, 20.0f }, ePlane ) );
	ASSERT_TRUE( l_pPlane );
	EXPECT_EQ( l_pPlane->GetWidth(), 10.0f );
	EXPECT_EQ( l_pPlane->GetLength(), 20.0f );
	EXPECT_EQ( l_pPlane->GetSubDivisionsX(), 2u );
	EXPECT_EQ( l_pPlane->GetSubDivisionsY(), 5u );

	std::shared_ptr< Cone > l_pCone = std::dynamic_pointer_cast< Cone >( l_manager.CreateMesh( "cone", { 5 }, { 3.0f, 0.5f }, eCone ) );
	ASSERT_TRUE( l_pCone );
	EXPECT_EQ( l_pCone->GetHeight(), 3.0f );
	EXPECT_EQ( l_pCone->GetRadius(), 0.5f );
	EXPECT_EQ( l_pCone->GetNbFaces(), 5u );

	std::shared_ptr< Cylinder > l_pCylinder = std::dynamic_pointer_cast< Cylinder >( l_manager.CreateMesh( "cylinder", { 7 }, { 3.0f, 0.5f }, eCylinder ) );
	ASSERT_TRUE( l_pCylinder );
	EXPECT_EQ( l_pCylinder->GetHeight(), 3.0f );
	EXPECT_EQ( l_pCylinder->GetRadius(), 0.5f );

	// The internal value comes first in both lists: 3 faces and radius 0.5 inside, 8 faces and
	// radius 2 outside.
	std::shared_ptr< Torus > l_pTorus = std::dynamic_pointer_cast< Torus >( l_manager.CreateMesh( "torus", { 3, 8 }, { 0.5f, 2.0f }, eTorus ) );
	ASSERT_TRUE( l_pTorus );
	EXPECT_EQ( l_pTorus->GetInternalRadius(), 0.5f );
	EXPECT_EQ( l_pTorus->GetExternalRadius(), 2.0f );
	EXPECT_EQ( l_pTorus->GetInternalNbFaces(), 3u );
	EXPECT_EQ( l_pTorus->GetExternalNbFaces(), 8u );

	std::shared_ptr< Projection > l_pProjection = std::dynamic_pointer_cast< Projection >( l_manager.CreateMesh( "projection", { 4 }, { 2.0f }, eProjection ) );
	ASSERT_TRUE( l_pProjection );
	EXPECT_TRUE( l_pProjection->IsClosed() );
	// Four faces along the pattern need five points, one more than the count passed in.
	EXPECT_EQ( l_pProjection->GetPattern()->GetSize(), 5u );
	// The size 2 is spread over the 4 faces, 2 / 4 = 0.5 along z.
	EXPECT_EQ( l_pProjection->GetStep(), P3( 0.0f, 0.0f, 0.5f ) );
}

TEST( MeshManager, ATakenNameGivesAnUnregisteredMesh )
{
	MeshManager l_manager( nullptr );
	std::shared_ptr< Mesh > l_pFirst = l_manager.CreateMesh( "box", {}, { 1.0f, 2.0f, 3.0f }, eCube );
	// A duplicate name is no failure: the caller still gets a usable mesh, but the manager keeps
	// the first one under that name and its count stays at 1.
	std::shared_ptr< Mesh > l_pSecond = l_manager.CreateMesh( "box", {}, { 4.0f, 4.0f, 4.0f }, eCube );
	ASSERT_TRUE( l_pSecond );
	EXPECT_NE( l_pFirst, l_pSecond );
	EXPECT_EQ( l_manager.GetElementByName( "box" ), l_pFirst );
	EXPECT_EQ( l_manager.GetElementCount(), 1u );
	l_manager.Clear();
	EXPECT_EQ( l_manager.GetElementCount(), 0u );
}

TEST( Mesh, UnionOfTheSubmeshVolumes )
{
	Mesh l_mesh( nullptr, "m" );
	// With no submesh to merge, the sphere must come out with radius 0.
	l_mesh.ComputeContainers();
	EXPECT_EQ( l_mesh.GetSphere().GetRadius(), 0.0f );

	std::shared_ptr< Submesh > l_pFirst = l_mesh.CreateSubmesh( 1 );
	l_pFirst->AddPoint( -1.0f, -1.0f, -1.0f );
	l_pFirst->AddPoint( 0.0f, 0.0f, 0.0f );
	std::shared_ptr< Submesh > l_pSecond = l_mesh.CreateSubmesh( 1 );
	l_pSecond->AddPoint( 3.0f, 1.0f, 1.0f );
	l_pSecond->AddPoint( 0.0f, 0.0f, 0.0f );
	// The boxes (-1, -1, -1)..(0, 0, 0) and (0, 0, 0)..(3, 1, 1) merge into (-1, -1, -1)..(3, 1,
	// 1). Its centre is (1, 0, 0) and its half extents are (2, 1, 1), hence the radius sqrt( 4 + 1
	// + 1 ).
	l_mesh.ComputeContainers();
	EXPECT_EQ( l_mesh.GetCubeBox().GetMin(), P3( -1.0f, -1.0f, -1.0f ) );
	EXPECT_EQ( l_mesh.GetCubeBox().GetMax(), P3( 3.0f, 1.0f, 1.0f ) );
	EXPECT_EQ( l_mesh.GetCubeBox().GetCenter(), P3( 1.0f, 0.0f, 0.0f ) );
	EXPECT_EQ( l_mesh.GetSphere().GetCenter(), P3( 1.0f, 0.0f, 0.0f ) );
	EXPECT_FLOAT_EQ( l_mesh.GetSphere().GetRadius(), std::sqrt( 6.0f ) );
	// The origin belongs to both submeshes and is counted twice, since vertices are not merged
	// between them.
	EXPECT_EQ( l_mesh.GetNbVertex(), 4u );
	EXPECT_EQ( l_mesh.GetNbSubmeshes(), 2u );
	// An index equal to the submesh count gives an empty pointer.
	EXPECT_FALSE( l_mesh.GetSubmesh( 2 ) );
}

TEST( Mesh, CopiesKeepVolumesOfTheirOwn )
{
	Mesh l_mesh( nullptr, "m" );
	std::shared_ptr< Submesh > l_pSubmesh = l_mesh.CreateSubmesh( 1 );
	l_pSubmesh->AddPoint( -1.0f, 0.0f, 0.0f );
	l_pSubmesh->AddPoint( 1.0f, 2.0f, 0.0f );
	l_mesh.ComputeContainers();

	Mesh l_copy( l_mesh );
	Mesh l_assigned( nullptr, "a" );
	// Assignment runs over an already built mesh, so it is tested apart from the copy constructor.
	l_assigned = l_mesh;

	for ( Mesh const * l_pMesh : { &l_copy, &l_assigned } )
	{
		SCOPED_TRACE( l_pMesh == &l_copy ? "copied" : "assigned" );
		EXPECT_EQ( l_pMesh->GetCubeBox().GetMax(), P3( 1.0f, 2.0f, 0.0f ) );
		EXPECT_EQ( l_pMesh->GetSphere().GetCenter(), P3( 0.0f, 1.0f, 0.0f ) );
	}

	// Writes through the reference the getter returns. If the copy shared its box with the source,
	// the last check would see 5 instead of 1.
	l_copy.GetCubeBox() = Trivet::Math::CubeBox( P3( 4.0f, 4.0f, 4.0f ), P3( 5.0f, 5.0f, 5.0f ) );
	EXPECT_EQ( l_copy.GetCubeBox().GetMax(), P3( 5.0f, 5.0f, 5.0f ) );
	EXPECT_EQ( l_mesh.GetCubeBox().GetMax(), P3( 1.0f, 2.0f, 0.0f ) );

	// A mesh that never computed its volumes, assigned over one that did.
	Mesh const l_fresh( nullptr, "f" );
	// The old volumes must not survive the assignment, so the radius falls back to 0.
	l_assigned = l_fresh;
	EXPECT_EQ( l_assigned.GetCubeBox().GetMax(), l_fresh.GetCubeBox().GetMax() );
	EXPECT_EQ( l_assigned.GetSphere().GetRadius(), 0.0f );
}

TEST( Mesh, CloneIsNotRegistered )
{
	MeshManager l_manager( nullptr );
	std::shared_ptr< Mesh > l_pCone = l_manager.CreateMesh( "cone", { 4 }, { 2.0f, 1.0f }, eCone );
	std::shared_ptr< Mesh > l_pClone = l_pCone->Clone( "copy" );
	EXPECT_FALSE( l_manager.HasElement( "copy" ) );
	EXPECT_EQ( l_pClone->GetName(), "copy" );
	EXPECT_EQ( l_pClone->GetMeshType(), eCone );
	EXPECT_EQ( l_pClone->GetNbFaces(), l_pCone->GetNbFaces() );
	// The clone owns a different submesh object, though its points compare equal.
	EXPECT_NE( l_pClone->GetSubmesh( 0 ), l_pCone->GetSubmesh( 0 ) );
	EXPECT_EQ( l_pClone->GetSubmesh( 0 )->GetPoints(), l_pCone->GetSubmesh( 0 )->GetPoints() );
	EXPECT_EQ( l_pClone->GetCubeBox().GetMax(), P3( 1.0f, 2.0f, 1.0f ) );
}

TEST( Mesh, BuffersAndReadiness )
{
	TrivetTest::RecordingRoot l_root;
	Mesh l_mesh( nullptr, "m" );
	std::shared_ptr< Submesh > l_pSubmesh = l_mesh.CreateSubmesh( 1 );
	l_pSubmesh->AddPoint( 0.0f, 0.0f, 0.0f );
	l_pSubmesh->AddPoint( 1.0f, 0.0f, 0.0f );
	l_pSubmesh->AddPoint( 1.0f, 1.0f, 0.0f );
	l_pSubmesh->AddPoint( 0.0f, 1.0f, 0.0f );
	l_pSubmesh->AddFace( 0, 1, 2, 0 );
	l_pSubmesh->AddFace( 0, 2, 3, 0 );
	l_pSubmesh->GenerateBuffers();
	EXPECT_EQ( l_mesh.GetNbVertex(), 4u );
	// Two faces of 33 floats each, which is 11 for each of their 6 vertices.
	EXPECT_EQ( l_pSubmesh->GetVertexBuffer()->GetFilled(), 66u );

	EXPECT_FALSE( l_mesh.IsOk() );
	// Index 1 is out of range with a single submesh, so the call returns false without needing a
	// divider, and readiness stays as it was.
	EXPECT_FALSE( l_mesh.Subdivide( 1, nullptr ) );
	EXPECT_FALSE( l_mesh.IsOk() );
	// Drops earlier entries so that the count below covers InitialiseBuffers alone.
	l_root.Log().Clear();
	l_mesh.InitialiseBuffers();
	EXPECT_TRUE( l_mesh.IsOk() );
	EXPECT_EQ( l_root.Log().Count( "SubmeshRenderer::Initialise" ), 1u );

	l_mesh.ComputeNormals();
	l_mesh.SetNormals( eSmooth );
	EXPECT_EQ( l_pSubmesh->GetNormalsMode(), eSmooth );
	EXPECT_EQ( l_mesh.GetCubeBox().GetMax(), P3( 1.0f, 1.0f, 0.0f ) );
	// No position of this quad is negative, so the -1 cannot be one of its coordinates.
	EXPECT_EQ( l_pSubmesh->GetVertexBuffer()->GetBuffer()[5], -1.0f );
	l_mesh.Cleanup();
	EXPECT_EQ( l_mesh.GetNbSubmeshes(), 0u );
}

TEST( Mesh, AThreadedSubdivisionIsReadyOnlyOnceApplied )
{
	TrivetTest::RecordingRoot l_root;
	Icosaedron l_mesh( nullptr, 1.0f, 1, "i" );
	l_mesh.ComputeContainers();
	l_mesh.InitialiseBuffers();
	ASSERT_TRUE( l_mesh.IsOk() );

	std::shared_ptr< PnTrianglesDivider > l_pDivider = std::make_shared< PnTrianglesDivider >( l_mesh.GetSubmesh( 0 ) );
	ASSERT_TRUE( l_mesh.Subdivide( 0, l_pDivider, true ) );
	// Joining the worker first makes the checks below independent of timing: the division is
	// finished, yet not applied.
	l_pDivider->WaitForThread();
	// The lists come back with the buffers, on the render thread.
	EXPECT_FALSE( l_mesh.IsOk() );
	EXPECT_TRUE( l_mesh.IsDividing() );
	// The qualified call asks for the base class count, which is still the 20 faces from before
	// the division.
	EXPECT_EQ( l_mesh.Mesh::GetNbFaces(), 20u );
	// Nothing else divides it meanwhile.
	EXPECT_FALSE( l_mesh.Subdivide( 0, std::make_shared< PnTrianglesDivider >( l_mesh.GetSubmesh( 0 ) ), false ) );
	// Applies the waiting result: 20 * 4 = 80 faces, and a buffer of 80 * 33 floats.
	l_root.GetRoot().FireEvents( FrameEvent::eQueueRender );
	EXPECT_TRUE( l_mesh.IsOk() );
	EXPECT_FALSE( l_mesh.IsDividing() );
	EXPECT_EQ( l_mesh.Mesh::GetNbFaces(), 80u );
	EXPECT_EQ( l_mesh.GetSubmesh( 0 )->GetVertexBuffer()->GetFilled(), 80u * 33u );

	// A direct run is ready when it returns.
	ASSERT_TRUE( l_mesh.Subdivide( 0, std::make_shared< PnTrianglesDivider >( l_mesh.GetSubmesh( 0 ) ), false ) );
	EXPECT_TRUE( l_mesh.IsOk() );
	// The second pass starts from 80 faces, so 80 * 4 = 320.
	EXPECT_EQ( l_mesh.GetSubmesh( 0 )->GetVertexBuffer()->GetFilled(), 320u * 33u );
}

/*
 * Runs small scene scripts through the parser and checks the objects, meshes and error reports
 * that come out. The fixture supplies a manager, a main scene and two materials; a test parses a
 * text or a file, then looks up the result by object name and compares it with values worked out
 * from the script. Reports come from a log that gathers messages, so it is cleared wherever
 * earlier steps could have added some. The last test skips the parser's text reading and calls the
 * directive functions directly on a context that has nothing to work on.
 */
#include "ScriptFixture.h"

#include "Trivet3D/material/Material.h"
#include "Trivet3D/render_system/VertexBuffer.h"
#include "Trivet3D/scene/Cone.h"
#include "Trivet3D/scene/Cube.h"
#include "Trivet3D/scene/Cylinder.h"
#include "Trivet3D/scene/Face.h"
#include "Trivet3D/scene/Icosaedron.h"
#include "Trivet3D/scene/Mesh.h"
#include "Trivet3D/scene/MeshLoader.h"
#include "Trivet3D/scene/MeshManager.h"
#include "Trivet3D/scene/Plane.h"
#include "Trivet3D/scene/SmoothingGroup.h"
#include "Trivet3D/scene/Sphere.h"
#include "Trivet3D/scene/Submesh.h"
#include "Trivet3D/scene/Torus.h"
#include "Trivet3D/scene/Vertex.h"
#include "Trivet3D/script/SceneFileParser_Geometry.h"

#include <array>
#include <filesystem>
#include <functional>

using Trivet::String;
using Trivet::Math::Point;
using Trivet3D::SceneFileContextPtr;
using TrivetTest::P3;

namespace
{
	//! The fixture, with the materials "Red" and "Blue".
	class GeometryDirectives : public TrivetTest::ScriptFixture
	{
	protected:
		// The log is cleared last, so that whatever creating the materials wrote does not count
		// among the reports a test expects.
		GeometryDirectives()
		{
			m_pRed = m_pManager->GetMaterialManager()->CreateMaterial( "Red", 1 );
			m_pBlue = m_pManager->GetMaterialManager()->CreateMaterial( "Blue", 1 );
			m_log.Clear();
		}

		// Null comes back both when the scene has no such object and when the object has no mesh.
		// A test that must tell these apart has to check the geometry itself too.
		std::shared_ptr< Trivet3D::Mesh > MeshOf( std::string const & p_strGeometry )const
		{
			Trivet3D::GeometryPtr l_pGeometry = m_pMainScene->GetGeometry( p_strGeometry );
			return l_pGeometry ? l_pGeometry->GetMesh() : std::shared_ptr< Trivet3D::Mesh >();
		}

		std::shared_ptr< Trivet3D::Material > m_pRed;
		std::shared_ptr< Trivet3D::Material > m_pBlue;
	};

	// Builds the full text of a report, line number included, since the tests compare whole
	// strings: Error( 9, "x" ) gives "Error Line #9 / x".
	std::string Error( int p_iLine, std::string const & p_strText )
	{
		return "Error Line #" + std::to_string( p_iLine ) + " / " + p_strText;
	}

	// Reduces a face to its three point indices in winding order. Comparing these catches a
	// flipped or rotated triangle, which comparing coordinates one corner at a time would make
	// harder to read.
	std::array< uint32_t, 3 > Corners( Trivet3D::Face const & p_face )
	{
		return { p_face.GetVertex( 0 ).GetIndex(), p_face.GetVertex( 1 ).GetIndex(), p_face.GetVertex( 2 ).GetIndex() };
	}

	Point< float, 2 > P2( float p_fU, float p_fV )
	{
		return Point< float, 2 >( p_fU, p_fV );
	}

	//! The script of one object whose mesh block holds the lines.
	std::string ObjectScript( std::string const & p_strName, std::string const & p_strMeshLines )
	{
		return "object " + p_strName + "\n{\n\tmesh Mesh\n\t{\n" + p_strMeshLines + "\t}\n}\n";
	}
}

// Follows one script from text to vertex buffer: the object and its node, the points, the grouped
// faces, the values given per corner, then the generated buffer and the materials.
TEST_F( GeometryDirectives, ACustomMeshIsBuiltPointByPointAndFaceByFace )
{
	Trivet3D::SceneFileParser l_parser( m_pManager.get() );
	ASSERT_TRUE( l_parser.ParseFile( String( TrivetTest::SourceFolder() + "/tests/data/scripts/custom_mesh.tscn" ), Trivet3D::SceneNodePtr() ) );
	EXPECT_TRUE( Reports().empty() );
	ExpectAllInMainScene();

	Trivet3D::GeometryPtr l_pGeometry = m_pMainScene->GetGeometry( "Custom" );
	ASSERT_TRUE( l_pGeometry );
	EXPECT_EQ( l_pGeometry->GetParent(), Node( "Holder" ).get() );
	std::shared_ptr< Trivet3D::Mesh > l_pMesh = l_pGeometry->GetMesh();
	ASSERT_TRUE( l_pMesh );
	// Named after the object; the name given to mesh is not used.
	EXPECT_EQ( l_pMesh->GetName(), "Custom" );
	EXPECT_EQ( l_pMesh->GetMeshType(), Trivet3D::eCustom );
	// Pointer equality: the manager must hold this very mesh under the object's name, not an equal
	// copy.
	EXPECT_EQ( m_pManager->GetMeshManager()->GetElementByName( "Custom" ), l_pMesh );
	ASSERT_EQ( l_pMesh->GetNbSubmeshes(), 2u );

	std::shared_ptr< Trivet3D::Submesh > l_pFirst = l_pMesh->GetSubmesh( 0 );
	// The counts are asserted before anything is fetched by position, so a short mesh ends the
	// test instead of leading to a read of a missing element.
	ASSERT_EQ( l_pFirst->GetNbPoints(), 5u );
	EXPECT_EQ( *l_pFirst->GetPoint( 2 ), P3( 1.0f, 1.0f, 0.0f ) );
	EXPECT_EQ( *l_pFirst->GetPoint( 4 ), P3( 0.0f, 0.0f, 1.0f ) );
	ASSERT_EQ( l_pFirst->GetNbSmoothGroups(), 2u );
	Trivet3D::SmoothingGroup const & l_group = *l_pFirst->GetSmoothGroup( 0 );
	ASSERT_EQ( l_group.GetNbFaces(), 3u );
	EXPECT_EQ( Corners( *l_group.GetFace( 0 ) ), ( std::array< uint32_t, 3 >{ 0, 1, 2 } ) );
	// The quadrangle a b c d is the triangles (a, b, c) and (a, c, d).
	EXPECT_EQ( Corners( *l_group.GetFace( 1 ) ), ( std::array< uint32_t, 3 >{ 0, 1, 2 } ) );
	EXPECT_EQ( Corners( *l_group.GetFace( 2 ) ), ( std::array< uint32_t, 3 >{ 0, 2, 3 } ) );
	ASSERT_EQ( l_pFirst->GetSmoothGroup( 1 )->GetNbFaces(), 1u );
	EXPECT_EQ( Corners( *l_pFirst->GetSmoothGroup( 1 )->GetFace( 0 ) ), ( std::array< uint32_t, 3 >{ 4, 0, 1 } ) );

	// Corner values: the numbers are given per quadrangle corner, the second triangle takes a, c and d.
	Trivet3D::Face const & l_triangle = *l_group.GetFace( 0 );
	// Both triangles come from the same quadrangle, whose corners a, b, c, d have the normals (1,
	// 0, 0), (0, 1, 0), (0, 0, 1) and (1, 1, 0). Vertex 1 of the second triangle is therefore c,
	// and its vertex 2 is d; reusing the first triangle's order would give b and c.
	Trivet3D::Face const & l_quad1 = *l_group.GetFace( 1 );
	Trivet3D::Face const & l_quad2 = *l_group.GetFace( 2 );
	EXPECT_EQ( l_triangle.GetVertex( 1 ).GetTexCoord(), P2( 1.0f, 0.0f ) );
	EXPECT_EQ( l_triangle.GetVertex( 2 ).GetTexCoord(), P2( 1.0f, 1.0f ) );
	EXPECT_EQ( l_triangle.GetVertex( 2 ).GetNormal(), P3( 0.0f, 0.0f, 1.0f ) );
	EXPECT_EQ( l_quad1.GetVertex( 1 ).GetTexCoord(), P2( 0.25f, 0.0f ) );
	EXPECT_EQ( l_quad1.GetVertex( 2 ).GetTexCoord(), P2( 0.5f, 0.5f ) );
	EXPECT_EQ( l_quad2.GetVertex( 0 ).GetTexCoord(), P2( 0.0f, 0.0f ) );
	EXPECT_EQ( l_quad2.GetVertex( 1 ).GetTexCoord(), P2( 0.5f, 0.5f ) );
	EXPECT_EQ( l_quad2.GetVertex( 2 ).GetTexCoord(), P2( 0.0f, 0.75f ) );
	EXPECT_EQ( l_quad1.GetVertex( 1 ).GetNormal(), P3( 0.0f, 1.0f, 0.0f ) );
	EXPECT_EQ( l_quad2.GetVertex( 0 ).GetNormal(), P3( 1.0f, 0.0f, 0.0f ) );
	EXPECT_EQ( l_quad2.GetVertex( 1 ).GetNormal(), P3( 0.0f, 0.0f, 1.0f ) );
	EXPECT_EQ( l_quad2.GetVertex( 2 ).GetNormal(), P3( 1.0f, 1.0f, 0.0f ) );
	EXPECT_EQ( l_quad1.GetVertex( 2 ).GetTangent(), P3( 1.0f, 0.0f, 0.0f ) );
	EXPECT_EQ( l_quad2.GetVertex( 2 ).GetTangent(), P3( 0.0f, 1.0f, 0.0f ) );
	// Values set by the script must raise the manual flag on the corner.
	EXPECT_TRUE( l_quad2.GetVertex( 2 ).IsManual() );

	// The submesh's end generated its buffer: three vertices per face, group by group, face by face.
	std::shared_ptr< Trivet3D::VertexBuffer > l_pBuffer = l_pFirst->GetVertexBuffer();
	ASSERT_TRUE( l_pBuffer );
	// Four faces of three vertices make 12. The size is counted in floats, and the reads below go
	// through a bare pointer, so a shorter buffer has to stop the test here.
	ASSERT_GE( l_pBuffer->GetSize(), 12 * Trivet3D::Vertex::Size );
	// Vertex 8 is the last corner of the third face (2 * 3 + 2), corner d of the quadrangle.
	// Floats 0 to 2 are its position, 3 to 5 its normal, 9 and 10 its texture coordinates.
	float const * l_pVertex = l_pBuffer->GetBuffer() + 8 * Trivet3D::Vertex::Size;
	EXPECT_EQ( P3( l_pVertex[0], l_pVertex[1], l_pVertex[2] ), P3( 0.0f, 1.0f, 0.0f ) );
	EXPECT_EQ( P3( l_pVertex[3], l_pVertex[4], l_pVertex[5] ), P3( 1.0f, 1.0f, 0.0f ) );
	EXPECT_EQ( P2( l_pVertex[9], l_pVertex[10] ), P2( 0.0f, 0.75f ) );
	// Vertex 9 opens the second smoothing group. Its face starts with point 4, so the position
	// must be (0, 0, 1); this shows that the groups follow one another without a gap.
	l_pVertex = l_pBuffer->GetBuffer() + 9 * Trivet3D::Vertex::Size;
	EXPECT_EQ( P3( l_pVertex[0], l_pVertex[1], l_pVertex[2] ), P3( 0.0f, 0.0f, 1.0f ) );

	// The mesh's material reached the submesh that existed, replacing its own; not the later one.
	EXPECT_EQ( l_pFirst->GetMaterial(), m_pBlue );
	EXPECT_FALSE( l_pMesh->GetSubmesh( 1 )->GetMaterial() );
	ASSERT_EQ( l_pMesh->GetSubmesh( 1 )->GetNbFaces(), 1u );
	// Corners the script gave nothing have the computed normals.
	EXPECT_EQ( l_pMesh->GetSubmesh( 1 )->GetSmoothGroup( 0 )->GetFace( 0 )->GetVertex( 1 ).GetNormal(), P3( 0.0f, 0.0f, -1.0f ) );
}

TEST_F( GeometryDirectives, EachPrimitiveTypeReadsItsValuesByPosition )
{
	struct Case
	{
		std::string m_strLine;
		Trivet3D::eMESH_TYPE m_eType;
		// Receives the mesh as its base type and casts it to the expected class by reference. A
		// mesh of another class makes the cast throw, which fails the test rather than reading
		// wrong memory.
		std::function< void( Trivet3D::Mesh const & ) > m_check;
	};
	// The values within a line differ from each other, so reading two of them in the wrong order
	// fails: "cone 8 2 1" must give 8 faces, height 2 and radius 1.
	std::vector< Case > const l_cases =
	{
		{ "cube 1 2 3", Trivet3D::eCube, []( Trivet3D::Mesh const & p_mesh )
			{
				Trivet3D::Cube const & l_cube = dynamic_cast< Trivet3D::Cube const & >( p_mesh );
				EXPECT_FLOAT_EQ( l_cube.GetWidth(), 1.0f );
				EXPECT_FLOAT_EQ( l_cube.GetHeight(), 2.0f );
				EXPECT_FLOAT_EQ( l_cube.GetDepth(), 3.0f );
			} },
		{ "cone 8 2 1", Trivet3D::eCone, []( Trivet3D::Mesh const & p_mesh )
			{
				Trivet3D::Cone const & l_cone = dynamic_cast< Trivet3D::Cone const & >( p_mesh );
				EXPECT_EQ( l_cone.GetNbFaces(), 8u );
				EXPECT_FLOAT_EQ( l_cone.GetHeight(), 2.0f );
				EXPECT_FLOAT_EQ( l_cone.GetRadius(), 1.0f );
			} },
		{ "cylinder 6 3 0.5", Trivet3D::eCylinder, []( Trivet3D::Mesh const & p_mesh )
			{
				Trivet3D::Cylinder const & l_cylinder = dynamic_cast< Trivet3D::Cylinder const & >( p_mesh );
				EXPECT_EQ( l_cylinder.GetNbFaces(), 6u );
				EXPECT_FLOAT_EQ( l_cylinder.GetHeight(), 3.0f );
				EXPECT_FLOAT_EQ( l_cylinder.GetRadius(), 0.5f );
			} },
		{ "sphere 8 2", Trivet3D::eSphere, []( Trivet3D::Mesh const & p_mesh )
			{
				Trivet3D::Sphere const & l_sphere = dynamic_cast< Trivet3D::Sphere const & >( p_mesh );
				EXPECT_EQ( l_sphere.GetNbFaces(), 8u );
				EXPECT_FLOAT_EQ( l_sphere.GetRadius(), 2.0f );
			} },
		{ "icosaedron 2 1.5", Trivet3D::eIcosaedron, []( Trivet3D::Mesh const & p_mesh )
			{
				Trivet3D::Icosaedron const & l_icosaedron = dynamic_cast< Trivet3D::Icosaedron const & >( p_mesh );
				// The two face counts differ on purpose. Through the derived type the call returns
				// the value from the script, 2; through the base type it returns the triangles
				// really built, 80, which is 4 times the 20 of a plain icosahedron.
				EXPECT_EQ( l_icosaedron.GetNbFaces(), 2u );
				EXPECT_FLOAT_EQ( l_icosaedron.GetRadius(), 1.5f );
				EXPECT_EQ( p_mesh.GetNbFaces(), 80u );
			} },
		{ "plane 2 3 10 20", Trivet3D::ePlane, []( Trivet3D::Mesh const & p_mesh )
			{
				Trivet3D::Plane const & l_plane = dynamic_cast< Trivet3D::Plane const & >( p_mesh );
				EXPECT_EQ( l_plane.GetSubDivisionsX(), 2u );
				EXPECT_EQ( l_plane.GetSubDivisionsY(), 3u );
				EXPECT_FLOAT_EQ( l_plane.GetWidth(), 10.0f );
				EXPECT_FLOAT_EQ( l_plane.GetLength(), 20.0f );
				EXPECT_EQ( p_mesh.GetNbFaces(), 24u );
			} },
		{ "torus 4 5 0.5 2", Trivet3D::eTorus, []( Trivet3D::Mesh const & p_mesh )
			{
				Trivet3D::Torus const & l_torus = dynamic_cast< Trivet3D::Torus const & >( p_mesh );
				EXPECT_EQ( l_torus.GetInternalNbFaces(), 4u );
				EXPECT_EQ( l_torus.GetExternalNbFaces(), 5u );
				EXPECT_FLOAT_EQ( l_torus.GetInternalRadius(), 0.5f );
				EXPECT_FLOAT_EQ( l_torus.GetExternalRadius(), 2.0f );
			} },
	};
	std::string l_strScript;

	// All cases go into one script as objects P0, P1 and so on, so a primitive that left state
	// behind in the parser would disturb the next one.
	for ( std::size_t i = 0; i < l_cases.size(); ++i )
	{
		l_strScript += ObjectScript( "P" + std::to_string( i ), "\t\ttype " + l_cases[i].m_strLine + "\n" );
	}

	ASSERT_TRUE( Parse( l_strScript ) );
	EXPECT_TRUE( Reports().empty() );

	for ( std::size_t i = 0; i < l_cases.size(); ++i )
	{
		// Adds the script line to each failure message, as the assertions in the loop are the same
		// for every case.
		SCOPED_TRACE( l_cases[i].m_strLine );
		std::shared_ptr< Trivet3D::Mesh > l_pMesh = MeshOf( "P" + std::to_string( i ) );
		ASSERT_TRUE( l_pMesh );
		EXPECT_EQ( l_pMesh->GetName(), "P" + std::to_string( i ) );
		EXPECT_EQ( l_pMesh->GetMeshType(), l_cases[i].m_eType );
		EXPECT_GT( l_pMesh->GetNbFaces(), 0u );
		l_cases[i].m_check( *l_pMesh );
	}
}

TEST_F( GeometryDirectives, AMeshFileIsReadRelativeToTheScript )
{
	// A failed parse gives null here, so the assertion below covers both the parse and the lookup.
	std::shared_ptr< Trivet3D::Mesh > l_pSaved = Parse( ObjectScript( "Source", "\t\ttype cylinder 5 2 1\n" ) ) ? MeshOf( "Source" ) : nullptr;
	ASSERT_TRUE( l_pSaved );
	std::filesystem::create_directories( m_folder.Path() / "meshes" );
	// Only the folder is passed. The file read later is Source.tmsh, so its name comes from the
	// mesh, which is itself named after the object.
	ASSERT_TRUE( Trivet3D::MeshLoader().SaveToFile( String( ( m_folder.Path() / "meshes" ).string() ), l_pSaved ) );
	m_log.Clear();

	// The path in the script has no root and must be resolved from the script's folder. The
	// material line comes after the file line because a material reaches just the submeshes that
	// exist at that moment.
	ASSERT_TRUE( Parse( ObjectScript( "Loaded", "\t\tfile meshes/Source.tmsh\n\t\tmaterial Red\n" ), "loader.tscn" ) );

	EXPECT_TRUE( Reports().empty() );
	std::shared_ptr< Trivet3D::Mesh > l_pLoaded = MeshOf( "Loaded" );
	ASSERT_TRUE( l_pLoaded );
	// Equal counts are asserted at each level before the loops, which take their bounds from the
	// saved mesh and index the loaded one with them.
	ASSERT_EQ( l_pLoaded->GetNbSubmeshes(), l_pSaved->GetNbSubmeshes() );
	EXPECT_EQ( l_pLoaded->GetNbFaces(), l_pSaved->GetNbFaces() );

	for ( uint32_t i = 0; i < l_pSaved->GetNbSubmeshes(); ++i )
	{
		std::shared_ptr< Trivet3D::Submesh > l_pFrom = l_pSaved->GetSubmesh( i );
		std::shared_ptr< Trivet3D::Submesh > l_pTo = l_pLoaded->GetSubmesh( i );
		ASSERT_EQ( l_pTo->GetNbPoints(), l_pFrom->GetNbPoints() );

		for ( uint32_t j = 0; j < l_pFrom->GetNbPoints(); ++j )
		{
			EXPECT_EQ( *l_pTo->GetPoint( j ), *l_pFrom->GetPoint( j ) );
		}

		ASSERT_EQ( l_pTo->GetNbSmoothGroups(), l_pFrom->GetNbSmoothGroups() );

		for ( uint32_t g = 0; g < l_pFrom->GetNbSmoothGroups(); ++g )
		{
			ASSERT_EQ( l_pTo->GetSmoothGroup( g )->GetNbFaces(), l_pFrom->GetSmoothGroup( g )->GetNbFaces() );

			for ( uint32_t f = 0; f < l_pFrom->GetSmoothGroup( g )->GetNbFaces(); ++f )
			{
				// Point indices are compared rather than positions, so the order of points and the
				// winding of faces must both survive the file.
				EXPECT_EQ( Corners( *l_pTo->GetSmoothGroup( g )->GetFace( f ) ), Corners( *l_pFrom->GetSmoothGroup( g )->GetFace( f ) ) );
			}
		}

		EXPECT_EQ( l_pTo->GetMaterial(), m_pRed );
	}
}

TEST_F( GeometryDirectives, AnObjectHangsOnOneNodeOnly )
{
	// Given a node, the parse hangs objects on it; a parent line moves them to another.
	Trivet3D::SceneNodePtr l_pHolder = m_pMainScene->CreateSceneNode( "Holder" );
	ASSERT_TRUE( Parse( "scene_node Other\n{\n}\nobject Moved\n{\n\tparent Other\n}\nobject Kept\n{\n}\n", "held.tscn", l_pHolder ) );

	EXPECT_TRUE( Reports().empty() );
	Trivet3D::GeometryPtr l_pMoved = m_pMainScene->GetGeometry( "Moved" );
	Trivet3D::GeometryPtr l_pKept = m_pMainScene->GetGeometry( "Kept" );
	ASSERT_TRUE( l_pMoved );
	ASSERT_TRUE( l_pKept );
	EXPECT_EQ( l_pMoved->GetParent(), Node( "Other" ).get() );
	EXPECT_EQ( l_pKept->GetParent(), l_pHolder.get() );
	// The parent line must also take the object off the node it was first hung on; being found on
	// both nodes would break the rule of one parent.
	EXPECT_EQ( l_pHolder->GetAttachedObjects().count( "Moved" ), 0u );
	EXPECT_EQ( l_pHolder->GetAttachedObjects().count( "Kept" ), 1u );
	EXPECT_EQ( Node( "Other" )->GetAttachedObjects().count( "Moved" ), 1u );
	ExpectAllInMainScene();
}

TEST_F( GeometryDirectives, AMeshLineWithoutABlockNamesAKnownMesh )
{
	// As the scene writer gives an object: its mesh by name only.
	ASSERT_TRUE( Parse( ObjectScript( "Maker", "\t\ttype cube 1 1 1\n" ) + "object User\n{\n\tmesh Maker\n}\nobject Nothing\n{\n\tmesh Unknown\n}\n" ) );

	EXPECT_TRUE( Reports().empty() );
	ASSERT_TRUE( MeshOf( "Maker" ) );
	// Both objects share one mesh instance. Maker comes first in the script, so its mesh is
	// already known by name when User asks for it.
	EXPECT_EQ( MeshOf( "User" ), MeshOf( "Maker" ) );
	ASSERT_TRUE( m_pMainScene->GetGeometry( "Nothing" ) );
	// An unknown mesh name is not an error: nothing is reported, and the object exists without a
	// mesh.
	EXPECT_FALSE( MeshOf( "Nothing" ) );
}

TEST_F( GeometryDirectives, ASecondObjectOfANameIsDropped )
{
	ASSERT_TRUE( Parse( "scene_node N\n{\n}\n" + ObjectScript( "Dup", "\t\ttype cube 1 1 1\n" ) + "object Dup\n{\n\tparent N\n}\n" ) );

	EXPECT_EQ( Reports(), ( std::vector< std::string >{ Error( 14, "Directive <object> : A geometry named Dup already exists, this one is dropped" ) } ) );
	ASSERT_TRUE( MeshOf( "Dup" ) );
	// The dropped object named N as its parent, yet nothing may stay attached there.
	EXPECT_TRUE( Node( "N" )->GetAttachedObjects().empty() );
	ExpectAllInMainScene();
}

TEST_F( GeometryDirectives, DirectivesWithoutTheirObjectReportIt )
{
	// The directives share this signature, so plain function pointers are enough to run them from
	// a table.
	typedef bool ( * Directive )( String &, SceneFileContextPtr );
	struct Case
	{
		Directive m_pfnDirective;
		std::string m_strReport;
	};
	std::vector< Case > const l_cases =
	{
		{ Trivet3D::Parser_RootObject, "Directive <object> : No scene initialised. Enter a scene name" },
		{ Trivet3D::Parser_ObjectParent, "Directive <object::parent> : Geometry not initialised." },
		{ Trivet3D::Parser_MeshMaterial, "Directive mesh::<material> : Mesh not initialised" },
		{ Trivet3D::Parser_MeshSubmesh, "Directive <mesh::submesh> : Mesh not initialised" },
		{ Trivet3D::Parser_SubmeshMaterial, "Directive <submesh::material> : Submesh not initialised" },
		{ Trivet3D::Parser_SubmeshVertex, "Directive <submesh::vertex> : Submesh not initialised" },
		{ Trivet3D::Parser_SubmeshSmoothingGroup, "Directive <submesh::smoothing_group> : Submesh not initialised" },
		{ Trivet3D::Parser_SmoothingGroupFace, "Directive <smoothing_group::face> : Smoothing Group not initialised" },
		{ Trivet3D::Parser_SmoothingGroupFaceUV, "Directive <smoothing_group::uv> : Smoothing Group not initialised" },
		{ Trivet3D::Parser_SmoothingGroupFaceNormals, "Directive <smoothing_group::normals> : Smoothing Group not initialised" },
		{ Trivet3D::Parser_SmoothingGroupFaceTangents, "Directive <smoothing_group::tangents> : Smoothing Group not initialised" },
	};
	Trivet3D::SceneFileParser l_parser( m_pManager.get() );
	// The context comes from a parser that has read nothing, so it holds no scene, object, mesh,
	// submesh or smoothing group. The line number is set by hand so that it can be recognised in
	// the reports.
	SceneFileContextPtr l_pContext = l_parser.GetContext();
	l_pContext->m_ullLine = 9;

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_strReport );
		m_log.Clear();
		// Made anew for each case, since a directive takes its parameters by non-const reference
		// and is free to change them.
		String l_strParams( "0 1 2" );
		EXPECT_FALSE( l_case.m_pfnDirective( l_strParams, l_pContext ) );
		EXPECT_EQ( Reports(), ( std::vector< std::string >{ Error( 9, l_case.m_strReport ) } ) );
		// A directive that fails must not enter its block's section. The context is reused, so a
		// changed section would also carry over into the next cases.
		EXPECT_EQ( l_pContext->m_eSection, Trivet3D::SceneFileContext::eSECTION_ROOT );
	}
}

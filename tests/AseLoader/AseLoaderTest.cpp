/*
 * Imports ASE text through the AseLoader and checks the meshes, materials, cameras and nodes that
 * reach the scene. The smaller tests assemble their files from the string pieces below, write them
 * to a temporary folder and compare the result with values worked out from the text. The others
 * read sample models and compare them with numbers taken from the file or with assimp's reading of
 * it. Log lines count as results too: several tests require a message to appear an exact number of
 * times.
 */
#include "support/AssimpOracle.h"
#include "support/ImporterFixture.h"

#include "Trivet3D/material/Pass.h"
#include "Trivet3D/material/TextureUnit.h"
#include "Trivet3D/scene/Camera.h"
#include "Trivet3D/scene/Face.h"
#include "Trivet3D/scene/Viewport.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cmath>
#include <string>
#include <vector>

using namespace TrivetTest;

namespace
{
	//! Three materials numbered 5, 7 and 0 in the file, an object per material, tab-indented.
	std::string const Materials =
		"*3DSMAX_ASCIIEXPORT\t200\n"
		"*SCENE {\n\t*SCENE_FILENAME \"\"\n}\n"
		"*MATERIAL_LIST {\n"
		"\t*MATERIAL_COUNT 3\n"
		"\t*MATERIAL 5 {\n\t\t*MATERIAL_NAME \"first\"\n\t\t*MATERIAL_DIFFUSE 1.0\t0.0\t0.0\n\t\t*MATERIAL_SHINE 0.5\n"
		"\t\t*MAP_DIFFUSE {\n\t\t\t*MAP_NAME \"Map #1\"\n\t\t\t*BITMAP \"C:\\models\\Tex.BMP\"\n\t\t\t*UVW_U_OFFSET 0.0\n\t\t}\n"
		"\t\t*MAP_BUMP {\n\t\t\t*BITMAP \"other.bmp\"\n\t\t}\n\t}\n"
		"\t*MATERIAL 7 {\n\t\t*MATERIAL_NAME \"second\"\n\t\t*MATERIAL_DIFFUSE 0.0\t1.0\t0.0\n\t}\n"
		"\t*MATERIAL 0 {\n\t\t*MATERIAL_NAME \"third\"\n\t\t*MATERIAL_AMBIENT 0.0\t0.0\t1.0\n\t}\n"
		"}\n";

	// Builds one object block around a fixed mesh of three points. Two entries are wrong on
	// purpose: face 1 names point 7, and a texture face names face 4 of a mesh that has two. The
	// points are the same whatever p_strTransform says, because the file gives them in world
	// space. p_strExtra goes in just before the material reference.
	std::string Object( std::string const & p_strName, std::string const & p_strTransform, std::string const & p_strMaterial, std::string const & p_strExtra = std::string() )
	{
		return "*GEOMOBJECT {\n\t*NODE_NAME \"" + p_strName + "\"\n\t*NODE_TM {\n\t\t*NODE_NAME \"" + p_strName + "\"\n" + p_strTransform + "\t}\n"
			"\t*MESH {\n\t\t*MESH_NUMVERTEX 3\n\t\t*MESH_VERTEX_LIST {\n"
			"\t\t\t*MESH_VERTEX    0\t10.0\t0.0\t0.0\n\t\t\t*MESH_VERTEX    1\t11.0\t0.0\t0.0\n\t\t\t*MESH_VERTEX    2\t10.0\t1.0\t0.0\n\t\t}\n"
			"\t\t*MESH_FACE_LIST {\n\t\t\t*MESH_FACE    0:    A:    0 B:    1 C:    2 AB:    1 BC:    1 CA:    0\t *MESH_SMOOTHING 1 \t*MESH_MTLID 0\n"
			"\t\t\t*MESH_FACE    1:    A:    0 B:    1 C:    7\n\t\t}\n"
			"\t\t*MESH_NUMTVERTEX 2\n\t\t*MESH_TVERTLIST {\n\t\t\t*MESH_TVERT 0\t0.25\t0.5\t0.0\n\t\t\t*MESH_TVERT 1\t0.75\t1.0\t0.0\n\t\t}\n"
			"\t\t*MESH_TFACELIST {\n\t\t\t*MESH_TFACE 0\t1\t0\t1\n\t\t\t*MESH_TFACE 4\t0\t0\t0\n\t\t}\n"
			"\t\t*MESH_NORMALS {\n\t\t\t*MESH_FACENORMAL 0\t0.0\t0.0\t1.0\n\t\t\t\t*MESH_VERTEXNORMAL 0\t0.0\t0.0\t1.0\n\t\t}\n"
			"\t}\n"
			"\t*TM_ANIMATION {\n\t\t*NODE_NAME \"" + p_strName + "\"\n\t\t*CONTROL_POS_TRACK {\n\t\t\t*CONTROL_POS_SAMPLE 0\t1.0\t2.0\t3.0\n\t\t}\n\t}\n"
			+ p_strExtra +
			"\t*MATERIAL_REF " + p_strMaterial + "\n}\n";
	}

	// A move of 10 along x with no turn; the rotation axis has no length here, so it gives no
	// direction to turn about.
	std::string const Translated = "\t\t*TM_POS 10.0\t0.0\t0.0\n\t\t*TM_ROTAXIS 0.0\t0.0\t0.0\n\t\t*TM_ROTANGLE 0.0\n\t\t*TM_SCALE 1.0\t1.0\t1.0\n";
	//! A quarter turn about z, the angle before the axis, and a scale of 2.
	std::string const Turned = "\t\t*TM_POS 10.0\t0.0\t0.0\n\t\t*TM_ROTANGLE 1.5707963\n\t\t*TM_ROTAXIS 0.0\t0.0\t1.0\n\t\t*TM_SCALE 2.0\t2.0\t2.0\n";

	class AseLoaderTest : public ImporterFixture
	{
	protected:
		std::shared_ptr< Trivet3D::Mesh > Mesh( std::string const & p_strName )
		{
			return Manager()->GetMeshManager()->GetElementByName( p_strName );
		}

		Trivet3D::MaterialPtr Material( std::string const & p_strName )
		{
			return Manager()->GetMaterialManager()->GetElementByName( p_strName );
		}

		//! The world positions of the submesh's points.
		std::vector< Vec3 > WorldPoints( std::string const & p_strName )
		{
			std::vector< Vec3 > l_arrayReturn;
			// The node and the mesh both carry the object's name. The mesh must exist and hold a
			// submesh, as neither is tested here.
			auto l_pNode = m_pScene->GetNode( p_strName );

			for ( auto const & l_pPoint : Mesh( p_strName )->GetSubmesh( 0 )->GetPoints() )
			{
				float const l_coords[3] = { ( *l_pPoint )[0], ( *l_pPoint )[1], ( *l_pPoint )[2] };
				l_arrayReturn.push_back( ToWorld( l_pNode.get(), l_coords ) );
			}

			return l_arrayReturn;
		}
	};
}

TEST_F( AseLoaderTest, ReadsMaterialsInFileOrderAndObjects )
{
	// The material names a Windows path ending in Tex.BMP, while the file on disk is lower case
	// and has no such folder.
	m_folder.Write( "tex.bmp", "not an image, but present" );
	std::string l_strFile = Materials + Object( "a", Translated, "1" ) + Object( "b", Turned, "0" ) + Object( "c", Translated, "2" );
	ASSERT_TRUE( ImportFile( "AseLoader", m_folder.Write( "three.ase", l_strFile ) ) );
	ASSERT_TRUE( Material( "first" ) );
	// Keys are the order of the blocks, whatever number the file writes: 1 names the second.
	EXPECT_EQ( "second", std::string( Mesh( "a" )->GetSubmesh( 0 )->GetMaterialName() ) );
	// Block 0 is the material the file numbers 5. Looking up the written number instead would give
	// "third" here, which is numbered 0.
	EXPECT_EQ( "first", std::string( Mesh( "b" )->GetSubmesh( 0 )->GetMaterialName() ) );
	EXPECT_EQ( "third", std::string( Mesh( "c" )->GetSubmesh( 0 )->GetMaterialName() ) );
	auto l_pFirst = Material( "first" )->GetPass( 0 );
	// The file's shine is a fraction of 128: 0.5 becomes 64.
	EXPECT_FLOAT_EQ( 64.0f, l_pFirst->GetShininess() );
	EXPECT_FLOAT_EQ( 1.0f, l_pFirst->GetDiffuse()[0] );
	EXPECT_FLOAT_EQ( 0.0f, l_pFirst->GetDiffuse()[1] );
	EXPECT_TRUE( l_pFirst->IsDoubleFace() );
	EXPECT_FLOAT_EQ( 1.0f, Material( "third" )->GetPass( 0 )->GetAmbient()[2] );
	// The diffuse map's bitmap was found in the model's folder whatever its case; it is no image, so the
	// unit is removed again with a warning.
	EXPECT_EQ( 1u, LogLines( "The texture " + m_folder.File( "tex.bmp" ) + " could not be loaded" ).size() );
	// This also covers the bump map: its other.bmp was never written to the folder, and it leaves
	// no unit behind either.
	EXPECT_EQ( 0u, l_pFirst->GetNbTexUnits() );
	// Materials are queued for the render thread.
	EXPECT_TRUE( Manager()->GetMaterialManager()->IsQueued( "first" ) );

	// The face naming point 7 is dropped, and the texture face naming face 4 ignored.
	EXPECT_EQ( 1u, Mesh( "a" )->GetNbFaces() );
	// Dropped faces are reported per object, so a, b and c give one line each, whereas the ignored
	// texture faces are added up and reported once for the file.
	EXPECT_EQ( 3u, LogLines( "1 face(s) dropped, their points lie beyond the 3 points" ).size() );
	EXPECT_EQ( 1u, LogLines( "3 texture face(s) ignored" ).size() );
	auto const & l_pFace = Mesh( "a" )->GetSubmesh( 0 )->GetSmoothGroup( 0 )->GetFaces()[0];
	// Texture face 0 lists the indices 1, 0, 1, so vertex 0 takes the second texture point (0.75,
	// 1.0) and vertex 1 the first (0.25, 0.5).
	EXPECT_FLOAT_EQ( 0.75f, l_pFace->GetVertex( 0 ).GetTexCoord()[0] );
	EXPECT_FLOAT_EQ( 0.25f, l_pFace->GetVertex( 1 ).GetTexCoord()[0] );
	EXPECT_FLOAT_EQ( 0.5f, l_pFace->GetVertex( 1 ).GetTexCoord()[1] );
}

TEST_F( AseLoaderTest, VerticesComeBackToWorldSpaceThroughTheirNode )
{
	ASSERT_TRUE( ImportFile( "AseLoader", m_folder.Write( "two.ase", Materials + Object( "a", Translated, "0" ) + Object( "b", Turned, "0" ) ) ) );
	// Both objects must return to the points written in the file, although their transforms
	// differ: the importer has to store the points relative to the node for the node's transform
	// to bring them back.
	std::vector< Vec3 > const l_expected = { { 10, 0, 0 }, { 11, 0, 0 }, { 10, 1, 0 } };

	for ( std::string const l_strName : { "a", "b" } )
	{
		SCOPED_TRACE( l_strName );
		std::vector< Vec3 > l_world = WorldPoints( l_strName );
		ASSERT_EQ( 3u, l_world.size() );

		for ( size_t i = 0; i < 3; ++i )
		{
			for ( int j = 0; j < 3; ++j )
			{
				EXPECT_NEAR( l_expected[i][j], l_world[i][j], 1e-4f ) << "point " << i;
			}
		}
	}

	// The node carries the transform: b's first point is its origin, its second lies a quarter turn away,
	// at half the distance.
	auto const & l_point = *Mesh( "b" )->GetSubmesh( 0 )->GetPoint( 1 );
	// Point 1 lies (1, 0, 0) from b's origin. Undoing the scale of 2 leaves 0.5, and undoing the
	// quarter turn about z moves it from the x axis to the y axis. The sign is left open here, as
	// the world positions above already settle the direction.
	EXPECT_NEAR( 0.0f, l_point[0], 1e-5f );
	EXPECT_NEAR( 0.5f, std::fabs( l_point[1] ), 1e-5f );
	EXPECT_NEAR( 10.0f, m_pScene->GetNode( "b" )->GetPosition()[0], 1e-6f );
}

TEST_F( AseLoaderTest, OddFilesAreReadSafely )
{
	// One input with the number of meshes it must leave and a piece of text that exactly one log
	// line must hold. A case with an empty m_szLog skips the log check.
	struct Case
	{
		char const * m_szName;
		std::string m_strText;
		size_t m_uiMeshes;
		char const * m_szLog;
	};
	// Apart from the first, these inputs are wrong or cut short, yet each import must succeed. In
	// "deep nesting" 5000 braces open and never close, so the object after them is not at the top
	// level and gives no mesh. In "nested objects" no block ever reaches a mesh. In "zero scale"
	// the x scale of 0 leaves a matrix without an inverse, and the mesh is still created. In
	// "unclosed blocks" the text ends inside the vertex list.
	std::vector< Case > const l_cases =
	{
		{ "no object", Materials, 0, "Material third created" },
		{ "unknown material reference", Materials + Object( "a", Translated, "9" ), 1, "no material 9 for a material reference, ignored" },
		{ "negative material reference", Materials + Object( "a", Translated, "-1" ), 1, "no material -1 for a material reference, ignored" },
		{ "same object twice", Materials + Object( "a", Translated, "0" ) + Object( "a", Turned, "1" ), 1, "Mesh a exists already, the object is read past" },
		{ "unclosed blocks", Materials + "*GEOMOBJECT {\n*NODE_NAME \"a\"\n*MESH {\n*MESH_VERTEX_LIST {\n*MESH_VERTEX 0 1 2 3\n", 1, "CreatePrimitive - Mesh a created" },
		{ "deep nesting", [] { std::string l_strText; for ( int i = 0; i < 5000; ++i ) l_strText += "{ "; return l_strText; }() + "\n" + Object( "a", Translated, "0" ), 0, "" },
		{ "nested objects", "*GEOMOBJECT {\n" + std::string( 200, ' ' ) + "\n" + [] { std::string l_strText; for ( int i = 0; i < 100; ++i ) l_strText += "*GEOMOBJECT {\n"; return l_strText; }(), 0, "" },
		{ "zero scale", Object( "a", "\t\t*TM_SCALE 0.0\t1.0\t1.0\n", "0" ), 1, "the transform of a cannot be inverted" },
		{ "numbers that are not", Object( "a", "\t\t*TM_POS x\ty\tz\n", "0" ) + "*MESH_VERTEX nan inf\n", 1, "CreatePrimitive - Mesh a created" },
	};

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_szName );
		// Lines of an earlier case would otherwise count towards this one.
		m_log.Clear();
		EXPECT_TRUE( ImportFile( "AseLoader", m_folder.Write( "odd.ase", l_case.m_strText ) ) );
		EXPECT_EQ( l_case.m_uiMeshes, MeshCount() );

		if ( *l_case.m_szLog )
		{
			EXPECT_EQ( 1u, LogLines( l_case.m_szLog ).size() ) << m_log.Text();
		}

		// The cases reuse the object name a and MeshCount is compared as a total, so nothing may
		// be left for the next import.
		ClearAll();
	}

	// Text made of white space alone is the one input here that makes the import fail.
	EXPECT_FALSE( ImportFile( "AseLoader", m_folder.Write( "empty.ase", " \r\n\t" ) ) );
	EXPECT_EQ( 1u, LogLines( "***ERROR*** AseLoader :: _import - " + m_folder.File( "empty.ase" ) + ": the file holds no text" ).size() );
}

TEST_F( AseLoaderTest, CameraLooksWhereTheFileLooks )
{
	TRIVET_REQUIRE_TEST_MODELS();
	ASSERT_TRUE( ImportFile( "AseLoader", TestModelsFolder() + "/ASE/TargetCameraAnim.ase" ) );
	auto l_pNode = m_pScene->GetNode( "Camera01" );
	ASSERT_TRUE( l_pNode );
	Trivet3D::Camera * l_pCamera = nullptr;

	for ( auto const & l_pair : l_pNode->GetAttachedObjects() )
	{
		l_pCamera = dynamic_cast< Trivet3D::Camera * >( l_pair.second );
	}

	ASSERT_NE( nullptr, l_pCamera );
	// The file's angle is horizontal and the viewport's vertical, so the tangent of the half angle
	// is scaled, not the angle itself: tan(0.3927) is 0.414, times 600/800 gives 0.311, and twice
	// its arc tangent is about 34.5 degrees.
	Trivet3D::Viewport const & l_viewport = *l_pCamera->GetViewport();
	// 0.7854 radians across 800 pixels: about 36.9 degrees over 600.
	EXPECT_NEAR( 2.0 * std::atan( std::tan( 0.7854 / 2.0 ) * 0.75 ) * 180.0 / M_PI, l_viewport.GetFOVY(), 1e-3 );
	// The projection built below needs a near plane greater than 0.
	EXPECT_GT( l_viewport.GetNearView(), 0.0f );
	EXPECT_FLOAT_EQ( 1000.0f, l_viewport.GetFarView() );
	// The view is the node's matrix, then its position: the eye at TM_POS goes to the origin and the target
	// onto the line of sight, which the projection takes to the viewport's centre.
	glm::mat4 l_view = glm::make_mat4( l_pNode->GetRotationMatrix().const_ptr() );
	Trivet::Math::Point< float, 3 > const & l_position = l_pNode->GetPosition();
	// glm::translate multiplies on the right, so a point is moved first and turned afterwards. For
	// the eye to land on the origin, the node's position must therefore be the eye's position
	// negated.
	l_view = glm::translate( l_view, glm::vec3( l_position[0], l_position[1], l_position[2] ) );
	glm::mat4 l_projection = glm::perspective( glm::radians( l_viewport.GetFOVY() ), 800.0f / 600.0f, l_viewport.GetNearView(), l_viewport.GetFarView() );
	glm::vec4 l_eye = l_view * glm::vec4( -65.8677f, 16.1213f, 0.0f, 1.0f );
	EXPECT_NEAR( 0.0f, glm::length( glm::vec3( l_eye ) ), 1e-3f );
	glm::vec4 l_target = l_projection * l_view * glm::vec4( 14.4292f, 28.2159f, 0.0f, 1.0f );
	// With this projection w is the distance ahead of the eye. A point behind would also divide to
	// the centre, so the sign has to be settled before the two checks below mean anything.
	ASSERT_GT( l_target.w, 0.0f ) << "the target lies in front of the camera";
	EXPECT_NEAR( 0.0f, l_target.x / l_target.w, 1e-3f );
	EXPECT_NEAR( 0.0f, l_target.y / l_target.w, 1e-3f );
	// The target's own transform moved nothing: there is no node of it.
	EXPECT_FALSE( m_pScene->GetNode( "Camera01.Target" ) );
}

TEST_F( AseLoaderTest, NodesCarryTheFilesTransform )
{
	TRIVET_REQUIRE_TEST_MODELS();
	ASSERT_TRUE( ImportFile( "AseLoader", TestModelsFolder() + "/ASE/ThreeCubesGreen.ASE" ) );
	auto l_pNode = m_pScene->GetNode( "Quader01" );
	ASSERT_TRUE( l_pNode );
	// *TM_ROW0 to *TM_ROW3 of Quader01: the images of the node's axes, then its origin.
	float const l_rows[4][3] = { { 0, -1, 0 }, { 0, 0, 1 }, { -1, 0, 0 }, { 0, -102.4931f, 36.5651f } };
	// The last entry is the node's own origin, which pairs with the row that holds the position.
	float const l_units[4][3] = { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 }, { 0, 0, 0 } };
	float const l_zero[3] = { 0, 0, 0 };
	Vec3 l_origin = ToWorld( l_pNode.get(), l_zero );

	for ( int r = 0; r < 4; ++r )
	{
		Vec3 l_image = ToWorld( l_pNode.get(), l_units[r] );

		for ( int i = 0; i < 3; ++i )
		{
			// The first three rows are directions, so the origin is taken off before comparing.
			// For row 0 the unit x point lands on (0, -103.4931, 36.5651), and less the origin
			// that is (0, -1, 0).
			EXPECT_NEAR( l_rows[r][i], r < 3 ? l_image[i] - l_origin[i] : l_image[i], 1e-3f ) << "row " << r << " axis " << i;
		}
	}
}

TEST_F( AseLoaderTest, RealModelsAgreeWithAssimp )
{
	TRIVET_REQUIRE_TEST_MODELS();
	// assimp turns the file's z axis up into its y axis: (x, y, z) becomes (x, z, -y); the importer keeps
	// the file's axes.
	AxisMap l_map;
	// Each engine axis names the assimp axis it is read from, then its sign. The file's (1, 2, 3)
	// is (1, 3, -2) in assimp; taking axes 0, 2 and 1 with the middle one negated gives (1, 2, 3)
	// again.
	l_map.m_axis = { 0, 2, 1 };
	l_map.m_sign = { 1.0f, -1.0f, 1.0f };

	for ( char const * l_szFile : { "ThreeCubesGreen.ASE", "RotatingCube.ASE", "anim.ASE", "anim2.ASE", "CameraRollAnim.ase", "CameraRollAnimWithChildObject.ase", "TargetCameraAnim.ase", "MotionCaptureROM.ase", "TestUVTransform/UVTransform_Normal.ASE" } )
	{
		SCOPED_TRACE( l_szFile );
		std::string l_strPath = TestModelsFolder() + "/ASE/" + l_szFile;
		ModelSummary l_oracle;
		std::string l_strError;
		ASSERT_TRUE( AssimpSummary( l_strPath, l_map, l_oracle, l_strError ) ) << l_strError;
		// Taken before the import, so that AddMaterials can tell the materials of this file from
		// those already there.
		std::vector< Trivet::String > l_arrayBefore;
		Manager()->GetMaterialManager()->GetMaterialNames( l_arrayBefore );
		Trivet3D::Importer & l_importer = NewImporter( "AseLoader" );
		ASSERT_TRUE( m_pScene->ImportExternal( l_strPath, &l_importer ) );
		ModelSummary l_engine = EngineSummary( l_importer );
		AddMaterials( *Manager()->GetMaterialManager(), l_arrayBefore, l_engine );
		// The folder part keeps its slash: "TestUVTransform/" for the last file. A name without a
		// slash gives npos + 1, which wraps to 0, so nothing is added to the ASE folder.
		KeepTexturesIn( TestModelsFolder() + "/ASE/" + std::string( l_szFile ).substr( 0, std::string( l_szFile ).find_last_of( '/' ) + 1 ), l_oracle );
		// assimp's node rotations are not the file's rows (see NodesCarryTheFilesTransform): node origins only.
		ExpectSameModel( l_engine, l_oracle, 2e-2f, true, 1 );
		ClearAll();
	}
}

TEST_F( AseLoaderTest, DamagedModelsAreHandled )
{
	TRIVET_REQUIRE_TEST_MODELS();
	// One model brings meshes and the other a camera, so the damage reaches both kinds of object
	// block.
	ExpectDamageHandled( "AseLoader", TempFolder::ReadAll( TestModelsFolder() + "/ASE/ThreeCubesGreen.ASE" ), "damaged.ase" );
	ExpectDamageHandled( "AseLoader", TempFolder::ReadAll( TestModelsFolder() + "/ASE/TargetCameraAnim.ase" ), "camera.ase" );
}

TEST_F( AseLoaderTest, ANameOnTheLastLineWithoutLineEndIsRead )
{
	// The text stops right after the closing quote: no line end follows the name, and the camera's
	// block is never closed.
	ASSERT_TRUE( ImportFile( "AseLoader", m_folder.Write( "last.ase", "*CAMERAOBJECT {\r\n\t*NODE_NAME \"last one\"" ) ) );
	EXPECT_TRUE( m_pScene->GetNode( "last one" ) );
}

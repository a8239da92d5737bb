#include "ObjectComparison.h"
#include "ScriptFixture.h"

#include "Trivet3D/material/MaterialManager.h"

#include "trivetutils/File.h"

#include <filesystem>
#include <string>
#include <vector>

using Trivet::String;
using Trivet::Utils::File;

namespace
{
	std::string DataFolder()
	{
		return TrivetTest::SourceFolder() + "/tests/data/scripts";
	}

	//! What every directive group leaves out of the shared fixtures: a colour-only unit, a pass alpha, the
	//! materials the custom mesh names, primitives of every kind, and a mesh whose normals differ from the
	//! computed ones.
	std::string const cuExtraMaterials =
		"material Red\n{\n\tpass\n\t{\n\t\talpha 0.25\n\t\tdiffuse 1 0 0 1\n"
		"\t\ttexture_unit\n\t\t{\n\t\t\tcolour 0.5 0.25 0.125 1\n\t\t\tblend_mode modulate\n\t\t\talpha_func less 0.5\n\t\t}\n"
		"\t\ttexture_unit\n\t\t{\n\t\t\tblend_mode combine\n"
		"\t\t\trgb_combine modulate src_colour texture 3 one_minus_src_colour previous\n"
		"\t\t\talpha_combine add_signed src_alpha primary_colour one_minus_src_alpha texture 1\n\t\t}\n"
		"\t}\n}\n"
		"material Blue\n{\n\tpass\n\t{\n\t\tdiffuse 0 0 1 1\n\t}\n}\n"
		"material Empty\n{\n}\n";

	std::string const cuExtraScene =
		"scene_node Shapes\n{\n\tposition -1 0.5 2\n}\n"
		"camera Side\n{\n\tparent Shapes\n\tviewport 2d\n}\n"
		"object Cube\n{\n\tparent Shapes\n\tmesh CubeMesh\n\t{\n\t\ttype cube 1 2 3\n\t\tmaterial Blue\n\t}\n}\n"
		"object Cone\n{\n\tparent Shapes\n\tmesh ConeMesh\n\t{\n\t\ttype cone 6 1 2\n\t}\n}\n"
		"object Cylinder\n{\n\tparent Shapes\n\tmesh CylinderMesh\n\t{\n\t\ttype cylinder 5 1 2\n\t}\n}\n"
		"object Sphere\n{\n\tparent Shapes\n\tmesh SphereMesh\n\t{\n\t\ttype sphere 6 2\n\t}\n}\n"
		"object Ico\n{\n\tparent Shapes\n\tmesh IcoMesh\n\t{\n\t\ttype icosaedron 1 2\n\t}\n}\n"
		"object Plane\n{\n\tparent Shapes\n\tmesh PlaneMesh\n\t{\n\t\ttype plane 2 3 4 5\n\t}\n}\n"
		"object Torus\n{\n\tparent Shapes\n\tmesh TorusMesh\n\t{\n\t\ttype torus 6 4 2 0.5\n\t}\n}\n";

	//! Writes the scene and every material into the folder; the texts, the scene's first.
	std::vector< std::string > Write( Trivet3D::SceneManager & p_manager, Trivet3D::Scene const & p_scene, std::filesystem::path const & p_folder )
	{
		std::filesystem::create_directories( p_folder );
		std::string const l_strMaterials = ( p_folder / "all.tmtl" ).string();
		std::string const l_strScene = ( p_folder / "all.tscn" ).string();
		{
			File l_file( Trivet::Utils::Path( l_strMaterials ), File::eWrite );
			EXPECT_TRUE( p_manager.GetMaterialManager()->Write( l_file ) );
		}
		{
			File l_file( Trivet::Utils::Path( l_strScene ), File::eWrite );
			EXPECT_TRUE( p_scene.Write( l_file ) );
		}
		return { TrivetTest::TempFolder::ReadAll( l_strScene ), TrivetTest::TempFolder::ReadAll( l_strMaterials ) };
	}

	bool ParseInto( Trivet3D::SceneManager & p_manager, std::string const & p_strPath )
	{
		Trivet3D::SceneFileParser l_parser( &p_manager );
		return l_parser.ParseFile( String( p_strPath ), Trivet3D::SceneNodePtr() );
	}

	class RoundTrip : public TrivetTest::ScriptFixture
	{
	protected:
		RoundTrip()
		{
			m_recording.Log().SetShaderPrograms( true );
		}
	};
}

// The scripts of every directive group, read, written, read into a fresh engine, compared object by object,
// and written again: the same objects and the same texts, mesh files included.
TEST_F( RoundTrip, EveryDirectiveGroupSurvivesWriteAndRead )
{
	for ( std::string const & l_strScript : { DataFolder() + "/materials.tmtl", DataFolder() + "/shaded.tmtl", m_folder.Write( "extra.tmtl", cuExtraMaterials ),
		DataFolder() + "/scene_graph.tscn", DataFolder() + "/custom_mesh.tscn", m_folder.Write( "extra.tscn", cuExtraScene ) } )
	{
		SCOPED_TRACE( l_strScript );
		ASSERT_TRUE( ParseInto( *m_pManager, l_strScript ) );
	}

	ASSERT_EQ( Reports(), std::vector< std::string >() );
	// The merges gave the main scene the first camera the scripts made.
	ASSERT_TRUE( m_pMainScene->GetRootCamera() );
	EXPECT_EQ( m_pMainScene->GetRootCamera()->GetName(), "Cam" );
	std::vector< std::string > const l_arrayFirst = Write( *m_pManager, *m_pMainScene, m_folder.Path() / "first" );

	Trivet3D::SceneManager l_fresh;
	Trivet3D::ScenePtr l_pFreshScene = l_fresh.CreateScene( "MainScene" );
	ASSERT_TRUE( ParseInto( l_fresh, ( m_folder.Path() / "first" / "all.tmtl" ).string() ) );
	ASSERT_TRUE( ParseInto( l_fresh, ( m_folder.Path() / "first" / "all.tscn" ).string() ) );
	EXPECT_EQ( Reports(), std::vector< std::string >() );

	std::vector< String > l_arrayNames;
	std::vector< String > l_arrayFreshNames;
	m_pManager->GetMaterialManager()->GetMaterialNames( l_arrayNames );
	l_fresh.GetMaterialManager()->GetMaterialNames( l_arrayFreshNames );
	ASSERT_EQ( l_arrayFreshNames, l_arrayNames );
	// Every group of the fixtures came along.
	EXPECT_GE( l_arrayNames.size(), 8u );
	EXPECT_GE( m_pMainScene->GetNbGeometries(), 8u );
	EXPECT_GE( m_pMainScene->GetLights().size(), 3u );

	for ( String const & l_strName : l_arrayNames )
	{
		SCOPED_TRACE( "material " + l_strName );
		Trivet3D::MaterialPtr l_pMaterial = m_pManager->GetMaterialManager()->GetElementByName( l_strName );
		Trivet3D::MaterialPtr l_pFresh = l_fresh.GetMaterialManager()->GetElementByName( l_strName );
		ASSERT_TRUE( l_pMaterial && l_pFresh );
		TrivetTest::Compare::ExpectSameMaterial( *l_pMaterial, *l_pFresh );
	}

	TrivetTest::Compare::ExpectSameScene( *m_pMainScene, *l_pFreshScene );

	std::vector< std::string > const l_arraySecond = Write( l_fresh, *l_pFreshScene, m_folder.Path() / "second" );
	EXPECT_EQ( l_arraySecond, l_arrayFirst );

	for ( auto const & l_entry : std::filesystem::directory_iterator( m_folder.Path() / "first" ) )
	{
		if ( l_entry.path().extension() == ".tmsh" )
		{
			SCOPED_TRACE( l_entry.path().filename().string() );
			EXPECT_EQ( TrivetTest::TempFolder::ReadAll( ( m_folder.Path() / "second" / l_entry.path().filename() ).string() ), TrivetTest::TempFolder::ReadAll( l_entry.path().string() ) );
		}
	}
}

// Normals given by hand in a script are saved in the mesh file and read back as they were.
TEST_F( RoundTrip, AMeshFileKeepsItsNormals )
{
	ASSERT_TRUE( Parse( "material Red\n{\n\tpass\n\t{\n\t}\n}\nmaterial Blue\n{\n\tpass\n\t{\n\t}\n}\n", "red.tmtl" ) );
	ASSERT_TRUE( ParseInto( *m_pManager, DataFolder() + "/custom_mesh.tscn" ) );
	ASSERT_EQ( Reports(), std::vector< std::string >() );
	Trivet3D::GeometryPtr l_pCustom = m_pMainScene->GetGeometry( "Custom" );
	ASSERT_TRUE( l_pCustom && l_pCustom->GetMesh() );
	// The script's normals, not computed ones: (1, 0, 0) on the first corner of the quadrangle.
	Trivet3D::Face const & l_face = *l_pCustom->GetMesh()->GetSubmesh( 0 )->GetSmoothGroup( 0 )->GetFace( 1 );
	ASSERT_EQ( l_face.GetVertex( 0 ).GetNormal(), TrivetTest::P3( 1.0f, 0.0f, 0.0f ) );
	Write( *m_pManager, *m_pMainScene, m_folder.Path() / "saved" );

	Trivet3D::SceneManager l_fresh;
	Trivet3D::ScenePtr l_pFreshScene = l_fresh.CreateScene( "MainScene" );
	ASSERT_TRUE( ParseInto( l_fresh, ( m_folder.Path() / "saved" / "all.tmtl" ).string() ) );
	ASSERT_TRUE( ParseInto( l_fresh, ( m_folder.Path() / "saved" / "all.tscn" ).string() ) );
	Trivet3D::GeometryPtr l_pRead = l_pFreshScene->GetGeometry( "Custom" );
	ASSERT_TRUE( l_pRead && l_pRead->GetMesh() );
	TrivetTest::Compare::ExpectSameMesh( *l_pCustom->GetMesh(), *l_pRead->GetMesh() );
}

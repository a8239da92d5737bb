/*
 * Checks the engine's importers against assimp by reducing both readings of a model to a
 * ModelSummary and comparing the two. AssimpSummary walks assimp's node tree and turns its
 * coordinates into engine space through an AxisMap, while EngineSummary reads the importer's
 * geometries. AddMaterials completes the engine's side and needs the material names taken before
 * the import; KeepTexturesIn can narrow a summary to textures present on disk. ExpectSameModel
 * comes last and reports the differences through GoogleTest.
 */
#pragma once

#include "support/ImporterFixture.h"

#include "Trivet3D/material/Material.h"
#include "Trivet3D/material/Pass.h"
#include "Trivet3D/material/TextureUnit.h"
#include "Trivet3D/scene/Face.h"

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/scene.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace TrivetTest
{
	typedef std::array< float, 3 > Vec3;
	//! A signed axis permutation from assimp's space to the engine's: engine[i] = sign[i] * assimp[axis[i]].
	struct AxisMap
	{
		// Must hold each of 0, 1 and 2 once, or ToAssimp would leave a component at zero.
		std::array< int, 3 > m_axis = { 0, 1, 2 };
		std::array< float, 3 > m_sign = { 1.0f, 1.0f, 1.0f };

		Vec3 ToEngine( Vec3 const & p_a )const
		{
			return { m_sign[0] * p_a[m_axis[0]], m_sign[1] * p_a[m_axis[1]], m_sign[2] * p_a[m_axis[2]] };
		}

		// Inverse of ToEngine: it writes through the same axis table and reuses the signs, since 1
		// and -1 are their own inverses. With axes { 0, 2, 1 } and signs { 1, 1, -1 }, assimp's
		// (1, 2, 3) becomes (1, 3, -2) in the engine, and this turns it back into (1, 2, 3).
		Vec3 ToAssimp( Vec3 const & p_e )const
		{
			Vec3 l_result{};

			for ( int i = 0; i < 3; ++i )
			{
				l_result[m_axis[i]] = m_sign[i] * p_e[i];
			}

			return l_result;
		}
	};

	//! What a model amounts to, in engine space, for the comparison.
	struct ModelSummary
	{
		size_t m_uiFaces = 0;
		//! The corner positions of every face, in world space.
		std::vector< Vec3 > m_arrayPositions;
		// The bounds start inverted so that the first position sets both. A model without
		// positions keeps these values, so two empty models still agree.
		Vec3 m_min = { 1e30f, 1e30f, 1e30f };
		Vec3 m_max = { -1e30f, -1e30f, -1e30f };
		//! Each named node's world transform applied to the origin and the three unit points.
		std::map< std::string, std::array< Vec3, 4 > > m_mapNodes;
		size_t m_uiMaterials = 0;
		// A multiset, so a texture used by two materials counts twice and the comparison notices a
		// lost use.
		std::multiset< std::string > m_setTextures;
		//! Each material's diffuse colour, by name.
		std::map< std::string, Vec3 > m_mapDiffuse;

		void AddPosition( Vec3 const & p_pt )
		{
			m_arrayPositions.push_back( p_pt );

			for ( int i = 0; i < 3; ++i )
			{
				m_min[i] = std::min( m_min[i], p_pt[i] );
				m_max[i] = std::max( m_max[i], p_pt[i] );
			}
		}
	};

	// Reduces a path to a lower-case file name so that folders, separators and case don't matter:
	// "Maps\Wood.PNG" gives "wood.png". A path without a separator is kept whole.
	inline std::string LowerFileName( std::string p_strPath )
	{
		std::replace( p_strPath.begin(), p_strPath.end(), '\\', '/' );
		size_t l_uiSlash = p_strPath.find_last_of( '/' );
		std::string l_strName = l_uiSlash == std::string::npos ? p_strPath : p_strPath.substr( l_uiSlash + 1 );
		// The unsigned char parameter matters: std::tolower is undefined for negative values,
		// which a plain char can hold for non-ASCII bytes.
		std::transform( l_strName.begin(), l_strName.end(), l_strName.begin(), []( unsigned char c ) { return char( std::tolower( c ) ); } );
		return l_strName;
	}

	namespace Detail
	{
		inline Vec3 Apply( aiMatrix4x4 const & p_m, Vec3 const & p_p )
		{
			aiVector3D l_v = p_m * aiVector3D( p_p[0], p_p[1], p_p[2] );
			return { l_v.x, l_v.y, l_v.z };
		}

		// Visits the node, then its children, passing the accumulated world matrix down. A mesh
		// referenced by several nodes is counted once per reference, each time at that node's
		// place.
		inline void Walk( aiScene const * p_pScene, aiNode const * p_pNode, aiMatrix4x4 const & p_parent, AxisMap const & p_map, ModelSummary & p_summary )
		{
			aiMatrix4x4 l_world = p_parent * p_pNode->mTransformation;
			std::array< Vec3, 4 > l_probes;
			Vec3 const l_units[4] = { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } };

			for ( int i = 0; i < 4; ++i )
			{
				// The unit points are engine points, so they go to assimp's space, through the
				// matrix and back. That gives the node's transform as the engine would express it,
				// comparable with the probes of EngineSummary. The first probe is the translation;
				// the other three minus the first are the matrix columns.
				l_probes[i] = p_map.ToEngine( Apply( l_world, p_map.ToAssimp( l_units[i] ) ) );
			}

			// Nodes are keyed by name, so a later node of the same name replaces the earlier one.
			p_summary.m_mapNodes[p_pNode->mName.C_Str()] = l_probes;

			for ( unsigned i = 0; i < p_pNode->mNumMeshes; ++i )
			{
				aiMesh const * l_pMesh = p_pScene->mMeshes[p_pNode->mMeshes[i]];

				for ( unsigned f = 0; f < l_pMesh->mNumFaces; ++f )
				{
					// The file is read without triangulation, so points, lines and larger polygons
					// can occur; they add neither faces nor positions.
					if ( l_pMesh->mFaces[f].mNumIndices != 3 )
					{
						continue;
					}

					++p_summary.m_uiFaces;

					for ( unsigned c = 0; c < 3; ++c )
					{
						aiVector3D const & l_v = l_pMesh->mVertices[l_pMesh->mFaces[f].mIndices[c]];
						p_summary.AddPosition( p_map.ToEngine( Apply( l_world, { l_v.x, l_v.y, l_v.z } ) ) );
					}
				}
			}

			for ( unsigned i = 0; i < p_pNode->mNumChildren; ++i )
			{
				Walk( p_pScene, p_pNode->mChildren[i], l_world, p_map, p_summary );
			}
		}
	}

	//! The model as assimp reads it, without post-processing; false when assimp refuses the file.
	inline bool AssimpSummary( std::string const & p_strPath, AxisMap const & p_map, ModelSummary & p_summary, std::string & p_strError )
	{
		// The importer owns the scene and frees it on return, so everything kept in the summary is
		// copied out.
		Assimp::Importer l_importer;
		aiScene const * l_pScene = l_importer.ReadFile( p_strPath, 0 );

		if ( !l_pScene || !l_pScene->mRootNode )
		{
			p_strError = l_importer.GetErrorString();
			return false;
		}

		Detail::Walk( l_pScene, l_pScene->mRootNode, aiMatrix4x4(), p_map, p_summary );

		for ( unsigned i = 0; i < l_pScene->mNumMaterials; ++i )
		{
			aiString l_name;
			l_pScene->mMaterials[i]->Get( AI_MATKEY_NAME, l_name );

			aiString l_texture;
			bool l_bTexture = l_pScene->mMaterials[i]->GetTexture( aiTextureType_DIFFUSE, 0, &l_texture ) == AI_SUCCESS;

			// assimp adds one of these, untextured, when the file names no material.
			if ( ( std::string( l_name.C_Str() ) == AI_DEFAULT_MATERIAL_NAME || std::string( l_name.C_Str() ) == "%%%DEFAULT" ) && !l_bTexture )
			{
				continue;
			}

			++p_summary.m_uiMaterials;
			aiColor3D l_diffuse;

			if ( l_pScene->mMaterials[i]->Get( AI_MATKEY_COLOR_DIFFUSE, l_diffuse ) == AI_SUCCESS )
			{
				// Materials sharing a name share one entry here, though each was counted above.
				p_summary.m_mapDiffuse[l_name.C_Str()] = { l_diffuse.r, l_diffuse.g, l_diffuse.b };
			}

			// "$texture..." names stand for no texture.
			if ( l_bTexture && l_texture.C_Str()[0] != '$' )
			{
				p_summary.m_setTextures.insert( LowerFileName( l_texture.C_Str() ) );
			}
		}

		return true;
	}

	//! Keeps the texture names of which the folder holds a file, whatever the case.
	inline void KeepTexturesIn( std::string const & p_strFolder, ModelSummary & p_summary )
	{
		std::set< std::string > l_setFiles;

		// Only the folder itself is listed, not its subfolders, and a folder that can't be opened
		// throws.
		for ( auto const & l_entry : std::filesystem::directory_iterator( p_strFolder ) )
		{
			l_setFiles.insert( LowerFileName( l_entry.path().filename().string() ) );
		}

		std::multiset< std::string > l_setKept;

		for ( std::string const & l_strName : p_summary.m_setTextures )
		{
			if ( l_setFiles.count( l_strName ) )
			{
				l_setKept.insert( l_strName );
			}
		}

		p_summary.m_setTextures = l_setKept;
	}

	//! The model the importer's geometries hold, in world space.
	inline ModelSummary EngineSummary( Trivet3D::Importer const & p_importer )
	{
		ModelSummary l_summary;

		for ( auto const & l_pair : p_importer.GetGeometries() )
		{
			// Only nodes that are the parent of a geometry enter the engine's summary, unlike
			// assimp's, which holds the whole tree.
			Trivet3D::SceneNode * l_pNode = l_pair.second->GetParent();
			std::shared_ptr< Trivet3D::Mesh > l_pMesh = l_pair.second->GetMesh();

			if ( l_pNode )
			{
				std::array< Vec3, 4 > l_probes;
				float const l_units[4][3] = { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } };

				for ( int i = 0; i < 4; ++i )
				{
					l_probes[i] = ToWorld( l_pNode, l_units[i] );
				}

				l_summary.m_mapNodes[l_pNode->GetName()] = l_probes;
			}

			// A geometry without a mesh ends the loop at once and adds no faces.
			for ( uint32_t s = 0; l_pMesh && s < l_pMesh->GetNbSubmeshes(); ++s )
			{
				std::shared_ptr< Trivet3D::Submesh > l_pSubmesh = l_pMesh->GetSubmesh( s );

				for ( auto const & l_pGroup : l_pSubmesh->GetSmoothGroups() )
				{
					for ( auto const & l_pFace : l_pGroup->GetFaces() )
					{
						++l_summary.m_uiFaces;

						for ( uint32_t c = 0; c < 3; ++c )
						{
							// Faces store indices into the submesh's points, so a point shared by
							// several faces is added once for each corner using it.
							auto const & l_pPoint = l_pSubmesh->GetPoint( l_pFace->GetVertex( c ).GetIndex() );
							float const l_coords[3] = { ( *l_pPoint )[0], ( *l_pPoint )[1], ( *l_pPoint )[2] };
							l_summary.AddPosition( ToWorld( l_pNode, l_coords ) );
						}
					}
				}
			}
		}

		return l_summary;
	}

	//! The materials registered now and not before, with their textures' file names.
	inline void AddMaterials( Trivet3D::MaterialManager & p_materials, std::vector< Trivet::String > const & p_arrayBefore, ModelSummary & p_summary )
	{
		std::vector< Trivet::String > l_arrayNames;
		p_materials.GetMaterialNames( l_arrayNames );

		for ( Trivet::String const & l_strName : l_arrayNames )
		{
			if ( std::find( p_arrayBefore.begin(), p_arrayBefore.end(), l_strName ) != p_arrayBefore.end() )
			{
				continue;
			}

			++p_summary.m_uiMaterials;
			Trivet3D::MaterialPtr l_pMaterial = p_materials.GetElementByName( l_strName );

			if ( l_pMaterial && l_pMaterial->GetNbPasses() )
			{
				// The first pass alone gives the diffuse colour, while textures are gathered from
				// all passes below.
				auto const & l_diffuse = l_pMaterial->GetPass( 0 )->GetDiffuse();
				p_summary.m_mapDiffuse[l_strName] = { l_diffuse[0], l_diffuse[1], l_diffuse[2] };
			}

			for ( unsigned p = 0; l_pMaterial && p < l_pMaterial->GetNbPasses(); ++p )
			{
				Trivet3D::PassPtr l_pPass = l_pMaterial->GetPass( p );

				for ( unsigned u = 0; u < l_pPass->GetNbTexUnits(); ++u )
				{
					p_summary.m_setTextures.insert( LowerFileName( l_pPass->GetTextureUnit( u )->GetTexturePath() ) );
				}
			}
		}
	}

	//! Whether every point of one list lies within the tolerance of a point of the other, both ways.
	inline bool SamePositionSets( std::vector< Vec3 > const & p_a, std::vector< Vec3 > const & p_b, float p_fTolerance, std::string & p_strMissing )
	{
		// One direction only: each point of p_from needs a neighbour in p_in, with the tolerance
		// applied per axis. It stops at the first point without one and writes it to p_strOut.
		auto l_covered = [p_fTolerance]( std::vector< Vec3 > const & p_from, std::vector< Vec3 > const & p_in, std::string & p_strOut )
		{
			for ( Vec3 const & l_pt : p_from )
			{
				bool l_bFound = std::any_of( p_in.begin(), p_in.end(), [&]( Vec3 const & p_other )
				{
					return std::fabs( l_pt[0] - p_other[0] ) <= p_fTolerance && std::fabs( l_pt[1] - p_other[1] ) <= p_fTolerance && std::fabs( l_pt[2] - p_other[2] ) <= p_fTolerance;
				} );

				if ( !l_bFound )
				{
					p_strOut = "(" + std::to_string( l_pt[0] ) + ", " + std::to_string( l_pt[1] ) + ", " + std::to_string( l_pt[2] ) + ")";
					return false;
				}
			}

			return true;
		};

		// Works on copies with exact duplicates removed, as the search compares every pair and
		// shared corners repeat. How often a point occurs is therefore not compared.
		std::vector< Vec3 > l_a = p_a;
		std::vector< Vec3 > l_b = p_b;
		auto l_unique = []( std::vector< Vec3 > & p_list )
		{
			std::sort( p_list.begin(), p_list.end() );
			p_list.erase( std::unique( p_list.begin(), p_list.end() ), p_list.end() );
		};
		l_unique( l_a );
		l_unique( l_b );
		// Both directions are needed: { A } is covered by { A, B }, but B has no match the other
		// way. Two empty lists match; an empty one never matches a filled one.
		return l_covered( l_a, l_b, p_strMissing ) && l_covered( l_b, l_a, p_strMissing );
	}

	//! The comparison of the engine's import with assimp's, file by file.
	//! p_iNodeProbes: how many of the node probes are compared (1: the origin only, 4: the whole transform).
	inline void ExpectSameModel( ModelSummary const & p_engine, ModelSummary const & p_oracle, float p_fTolerance, bool p_bCompareNodes = true, int p_iNodeProbes = 4 )
	{
		// The face count catches repeated or dropped faces that the position sets can't show.
		EXPECT_EQ( p_oracle.m_uiFaces, p_engine.m_uiFaces );
		std::string l_strMissing;
		EXPECT_TRUE( SamePositionSets( p_engine.m_arrayPositions, p_oracle.m_arrayPositions, p_fTolerance, l_strMissing ) ) << "unmatched position " << l_strMissing;

		for ( int i = 0; i < 3; ++i )
		{
			EXPECT_NEAR( p_oracle.m_min[i], p_engine.m_min[i], p_fTolerance ) << "axis " << i;
			EXPECT_NEAR( p_oracle.m_max[i], p_engine.m_max[i], p_fTolerance ) << "axis " << i;
		}

		if ( p_bCompareNodes )
		{
			// Goes by the engine's nodes, so nodes that assimp alone has, such as those without
			// geometry, are no failure. The probe count must not exceed 4, the size of the stored
			// arrays.
			for ( auto const & l_pair : p_engine.m_mapNodes )
			{
				auto l_it = p_oracle.m_mapNodes.find( l_pair.first );
				// A failed ASSERT returns from this function, so a missing node also skips the
				// remaining nodes and the material checks.
				ASSERT_NE( l_it, p_oracle.m_mapNodes.end() ) << "assimp has no node " << l_pair.first;

				for ( int p = 0; p < p_iNodeProbes; ++p )
				{
					for ( int i = 0; i < 3; ++i )
					{
						EXPECT_NEAR( l_it->second[p][i], l_pair.second[p][i], p_fTolerance ) << l_pair.first << " probe " << p << " axis " << i;
					}
				}
			}
		}

		EXPECT_EQ( p_oracle.m_uiMaterials, p_engine.m_uiMaterials );
		EXPECT_EQ( p_oracle.m_setTextures, p_engine.m_setTextures );

		// Materials both name: the same diffuse colour.
		for ( auto const & l_pair : p_engine.m_mapDiffuse )
		{
			// A material name that assimp lacks is passed over; the material count above is what
			// compares the totals.
			auto l_it = p_oracle.m_mapDiffuse.find( l_pair.first );

			if ( l_it != p_oracle.m_mapDiffuse.end() )
			{
				for ( int i = 0; i < 3; ++i )
				{
					EXPECT_NEAR( l_it->second[i], l_pair.second[i], 1e-3f ) << "diffuse of " << l_pair.first << ", component " << i;
				}
			}
		}
	}
}

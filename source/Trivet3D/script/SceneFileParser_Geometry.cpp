/*
 * Builds geometries and their meshes from the object, mesh, submesh and smoothing_group blocks of
 * a script. Each block's opening directive moves the context to the child section and its "}"
 * moves it back, so the handlers share their work through the context's current geometry, mesh,
 * submesh, group and last faces. A finished mesh is given to the geometry at the end of the mesh
 * block, and the geometry enters the scene at the end of the object block. Order matters in a
 * script: vertices come before the faces that index them, and a face comes before its uv, normals
 * and tangents.
 */
#include "Trivet3D/script/SceneFileParser_Geometry.h"

#include "Trivet3D/material/Material.h"
#include "Trivet3D/material/MaterialManager.h"
#include "Trivet3D/scene/Face.h"
#include "Trivet3D/scene/Geometry.h"
#include "Trivet3D/scene/Mesh.h"
#include "Trivet3D/scene/MeshLoader.h"
#include "Trivet3D/scene/MeshManager.h"
#include "Trivet3D/scene/Scene.h"
#include "Trivet3D/scene/SceneNode.h"
#include "Trivet3D/scene/SmoothingGroup.h"
#include "Trivet3D/scene/Submesh.h"
#include "Trivet3D/script/ParseVector.h"
#include "Trivet3D/script/SceneFileParser.h"

#include "trivetutils/Point.h"

#include <array>
#include <cmath>
#include <exception>
#include <vector>

namespace Trivet3D
{
	using Trivet::String;
	using Trivet::Math::Point;
	typedef SceneFileContext ScriptContext;

	namespace
	{
		//! What a mesh type word asks for: its integer values (face counts) then its real values (sizes).
		struct PrimitiveForm
		{
			char const * m_szWord;
			eMESH_TYPE m_eType;
			uint32_t m_uiNbInts;
			uint32_t m_uiNbReals;
			//! The least value each integer may take.
			int m_iMinInt;
		};

		// Read as word, type, number of face counts, number of sizes, least count. "cylinder 16 1
		// 2.5" therefore has one count, 16, and two sizes, 1 and 2.5. The plane alone accepts a
		// count of 0, which is why its estimate adds one to both counts.
		PrimitiveForm const cuPrimitiveForms[] =
		{
			{ "cube", eCube, 0, 3, 1 },
			{ "cone", eCone, 1, 2, 1 },
			{ "cylinder", eCylinder, 1, 2, 1 },
			{ "sphere", eSphere, 1, 1, 1 },
			{ "icosaedron", eIcosaedron, 1, 1, 1 },
			{ "plane", ePlane, 2, 2, 0 },
			{ "torus", eTorus, 2, 2, 1 },
		};

		//! An upper bound of the faces the generator of that type builds from the counts.
		uint64_t EstimateFaces( eMESH_TYPE p_eType, std::vector< uint32_t > const & p_arrayFaces )
		{
			// The counts are widened to 64 bits before they are multiplied: a sphere of 65536
			// would give 0 in 32 bits and slip under the limit. The array must already hold the
			// counts its type asks for, because they are read here without a size test.
			uint64_t l_ullReturn = 0;

			switch ( p_eType )
			{
			case eCone:
				l_ullReturn = 2 * uint64_t( p_arrayFaces[0] );
				break;
			case eCylinder:
				l_ullReturn = 4 * uint64_t( p_arrayFaces[0] );
				break;
			case eSphere:
				l_ullReturn = uint64_t( p_arrayFaces[0] ) * uint64_t( p_arrayFaces[0] );
				break;
			case eIcosaedron:
				// 20 faces, four times as many for each pass after the first.
				l_ullReturn = 20;

				// Stops as soon as the limit is passed, so a huge count can neither overflow the
				// product nor keep the loop running. A count of 3 gives 20, then 80, then 320.
				for ( uint32_t i = 1; i < p_arrayFaces[0] && l_ullReturn <= MaxScriptPrimitiveFaces; ++i )
				{
					l_ullReturn *= 4;
				}
				break;
			case eTorus:
				l_ullReturn = 2 * uint64_t( p_arrayFaces[0] ) * uint64_t( p_arrayFaces[1] );
				break;
			case ePlane:
				l_ullReturn = 2 * ( uint64_t( p_arrayFaces[0] ) + 1 ) * ( uint64_t( p_arrayFaces[1] ) + 1 );
				break;
			// The cube is the one table entry that lands here: six sides of two triangles, with no
			// count to read.
			default:
				l_ullReturn = 12;
				break;
			}

			return l_ullReturn;
		}

		// Turns the context's group number, which starts at 1, into the submesh's index, which
		// starts at 0. Zero is tested first because subtracting one from it would wrap round to
		// the largest unsigned value. An empty result has already been reported, so callers just
		// skip their work.
		std::shared_ptr< SmoothingGroup > CheckGroup( char const * p_szKeyword, SceneFileContextPtr const & p_pContext )
		{
			std::shared_ptr< SmoothingGroup > l_pReturn;

			if ( p_pContext->m_uiSmoothingGroup != 0 && p_pContext->m_pSubmesh )
			{
				l_pReturn = p_pContext->m_pSubmesh->GetSmoothGroup( p_pContext->m_uiSmoothingGroup - 1 );
			}

			if ( !l_pReturn )
			{
				SceneFileParser::ParseError( String( "Directive <smoothing_group::" ) + p_szKeyword + "> : Smoothing Group not initialised", p_pContext );
			}

			return l_pReturn;
		}

		bool CheckSubmesh( char const * p_szKeyword, SceneFileContextPtr const & p_pContext )
		{
			bool l_bReturn = p_pContext->m_pSubmesh != nullptr;

			if ( !l_bReturn )
			{
				SceneFileParser::ParseError( String( "Directive <submesh::" ) + p_szKeyword + "> : Submesh not initialised", p_pContext );
			}

			return l_bReturn;
		}

		//! The material manager's material of that name, or empty with the error of the directive.
		std::shared_ptr< Material > FindMaterial( char const * p_szDirective, String const & p_strName, SceneFileContextPtr const & p_pContext )
		{
			std::shared_ptr< Material > l_pReturn;

			// A missing manager and an unknown name end in the same error, so callers have a
			// single empty result to test and need not log anything themselves.
			if ( p_pContext->m_pMaterialManager && p_pContext->m_pMaterialManager->HasElement( p_strName ) )
			{
				l_pReturn = p_pContext->m_pMaterialManager->GetElement( p_strName );
			}

			if ( !l_pReturn )
			{
				SceneFileParser::ParseError( String( "Directive <" ) + p_szDirective + "> : Material " + p_strName + " does not exist", p_pContext );
			}

			return l_pReturn;
		}

		//! Every index names a point of the current submesh; the first that does not is reported.
		template< uint32_t N >
		bool CheckPointIndices( Point< int, N > const & p_ptIndices, SceneFileContextPtr const & p_pContext )
		{
			// Needs a current submesh, which CheckGroup has tested before the face directive gets
			// here. Indices start at 0: with 4 points, 0 to 3 pass while 4 and -1 are refused. A
			// submesh with no points yet refuses every face.
			uint32_t l_uiNbPoints = p_pContext->m_pSubmesh->GetNbPoints();
			bool l_bReturn = true;

			for ( uint32_t i = 0; i < N && l_bReturn; ++i )
			{
				l_bReturn = p_ptIndices[i] >= 0 && uint32_t( p_ptIndices[i] ) < l_uiNbPoints;

				if ( !l_bReturn )
				{
					String l_strMessage( "Directive <smoothing_group::face> : Point index " );
					l_strMessage << p_ptIndices[i];
					l_strMessage += " out of range, the submesh has ";
					l_strMessage << l_uiNbPoints;
					l_strMessage += " points";
					SceneFileParser::ParseError( l_strMessage, p_pContext );
				}
			}

			return l_bReturn;
		}

		std::shared_ptr< Face > GetFace( SmoothingGroup const & p_group, int32_t p_iFace )
		{
			std::shared_ptr< Face > l_pReturn;

			// An index of -1 means the last face directive added no such face. The result is then
			// empty, and the uv, normals or tangents line that asked for it changes nothing.
			if ( p_iFace >= 0 && uint32_t( p_iFace ) < p_group.GetNbFaces() )
			{
				l_pReturn = p_group.GetFace( uint32_t( p_iFace ) );
			}

			return l_pReturn;
		}

		//! The numbers of a uv, normals or tangents line, cut at spaces only.
		struct FaceNumbers
		{
			uint32_t m_uiCount;
			// Has the same size as the parts array in FaceValues, which fills it entry by entry;
			// the two must change together. The longest useful line, the normals of a quadrangle,
			// needs 12 values.
			std::array< float, 21 > m_values;

			std::size_t size()const { return m_uiCount; }
			float const & operator[]( std::size_t p_uiIndex )const { return m_values[p_uiIndex]; }
		};

		//! The values; none, with the error reported, when one of them is not a finite number.
		FaceNumbers FaceValues( String const & p_strParams, char const * p_szKeyword, SceneFileContextPtr const & p_pContext )
		{
			TextPart l_parts[21];
			// The values start uninitialised, and those past m_uiCount stay so. Callers must
			// compare size() with what they need before they index.
			FaceNumbers l_return;
			l_return.m_uiCount = SplitParts( p_strParams, " ", 20, l_parts );
			String const l_strPrefix = String( "Directive <smoothing_group::" ) + p_szKeyword + "> : ";

			for ( uint32_t i = 0; i < l_return.m_uiCount; ++i )
			{
				l_return.m_values[i] = PartToFloat( p_strParams, l_parts[i] );

				if ( !CheckFinite( l_return.m_values[i], p_strParams.substr( l_parts[i].m_uiStart, l_parts[i].m_uiLength ), p_pContext, l_strPrefix.c_str() ) )
				{
					// Zeroing the count does two things: it ends the loop, so one bad number gives
					// one error, and it makes the whole line count as empty, so no corner is set
					// from half a line.
					l_return.m_uiCount = 0;
				}
			}

			return l_return;
		}

		void SetCornerVector( ScriptContext::CornerVector const & p_vector )
		{
			// Runs once when the script line is read and again from Parser_MeshEnd, so both passes
			// write a corner in exactly the same way.
			if ( p_vector.m_bTangent )
			{
				p_vector.m_pFace->SetVertexTangent( p_vector.m_uiCorner, p_vector.m_values[0], p_vector.m_values[1], p_vector.m_values[2], true );
			}
			else
			{
				p_vector.m_pFace->SetVertexNormal( p_vector.m_uiCorner, p_vector.m_values[0], p_vector.m_values[1], p_vector.m_values[2], true );
			}
		}

		//! Normals or tangents, three numbers per corner: the first face takes corners a, b, c and the second
		//! face of a quadrangle corners a, c, d.
		/*!
		The mesh's end computes its normals, which overwrites every corner: the values are kept to be given
		again afterwards.
		*/
		void SetFaceVectors( char const * p_szKeyword, bool p_bTangents, String const & p_strParams, SceneFileContextPtr const & p_pContext )
		{
			if ( std::shared_ptr< SmoothingGroup > l_pGroup = CheckGroup( p_szKeyword, p_pContext ) )
			{
				FaceNumbers l_arrayValues = FaceValues( p_strParams, p_szKeyword, p_pContext );
				std::shared_ptr< Face > l_pFace1 = GetFace( *l_pGroup, p_pContext->m_iFace1 );
				std::shared_ptr< Face > l_pFace2 = GetFace( *l_pGroup, p_pContext->m_iFace2 );
				// p_uiFirst is the position of the corner's first number in the line. The recorded
				// entry holds the face itself and not its index, because m_iFace1 and m_iFace2
				// change with the next face and are cleared at the end of the group, long before
				// the values are given again.
				auto l_set = [&]( std::shared_ptr< Face > const & p_pFace, uint32_t p_uiCorner, std::size_t p_uiFirst )
				{
					ScriptContext::CornerVector l_vector{ p_pFace, p_uiCorner, p_bTangents, { l_arrayValues[p_uiFirst], l_arrayValues[p_uiFirst + 1], l_arrayValues[p_uiFirst + 2] } };
					SetCornerVector( l_vector );
					p_pContext->m_arrayCornerVectors.push_back( l_vector );
				};

				// Three corners of three numbers make nine. A shorter line is ignored without a
				// message.
				if ( l_arrayValues.size() >= 9 && l_pFace1 )
				{
					l_set( l_pFace1, 0, 0 );
					l_set( l_pFace1, 1, 3 );
					l_set( l_pFace1, 2, 6 );
				}

				// Corners a, b, c, d start at 0, 3, 6 and 9, so the second face reads 0, 6 and 9
				// and skips b. A quadrangle given just nine numbers gets vectors on its first face
				// alone.
				if ( l_arrayValues.size() >= 12 && l_pFace2 )
				{
					l_set( l_pFace2, 0, 0 );
					l_set( l_pFace2, 1, 6 );
					l_set( l_pFace2, 2, 9 );
				}
			}
		}
	}

	// Fills the tables the parser searches by current section, so one word can run different code
	// in different blocks, as "material" does for a mesh and a submesh. The closing "}" is a
	// keyword like the others: a section without it could not be left. Keywords are matched
	// exactly, and a word missing from the current table is logged as not found.
	void SceneFileParser::_registerGeometryDirectives()
	{
		_addParser( ScriptContext::eSECTION_ROOT, "object", Parser_RootObject );

		_addParser( ScriptContext::eSECTION_OBJECT, "parent", Parser_ObjectParent );
		_addParser( ScriptContext::eSECTION_OBJECT, "mesh", Parser_ObjectMesh );
		_addParser( ScriptContext::eSECTION_OBJECT, "}", Parser_ObjectEnd );

		_addParser( ScriptContext::eSECTION_MESH, "type", Parser_MeshType );
		_addParser( ScriptContext::eSECTION_MESH, "file", Parser_MeshFile );
		_addParser( ScriptContext::eSECTION_MESH, "material", Parser_MeshMaterial );
		_addParser( ScriptContext::eSECTION_MESH, "submesh", Parser_MeshSubmesh );
		_addParser( ScriptContext::eSECTION_MESH, "}", Parser_MeshEnd );

		_addParser( ScriptContext::eSECTION_SUBMESH, "material", Parser_SubmeshMaterial );
		_addParser( ScriptContext::eSECTION_SUBMESH, "vertex", Parser_SubmeshVertex );
		_addParser( ScriptContext::eSECTION_SUBMESH, "smoothing_group", Parser_SubmeshSmoothingGroup );
		_addParser( ScriptContext::eSECTION_SUBMESH, "}", Parser_SubmeshEnd );

		_addParser( ScriptContext::eSECTION_SMOOTHING_GROUP, "face", Parser_SmoothingGroupFace );
		_addParser( ScriptContext::eSECTION_SMOOTHING_GROUP, "uv", Parser_SmoothingGroupFaceUV );
		_addParser( ScriptContext::eSECTION_SMOOTHING_GROUP, "normals", Parser_SmoothingGroupFaceNormals );
		_addParser( ScriptContext::eSECTION_SMOOTHING_GROUP, "tangents", Parser_SmoothingGroupFaceTangents );
		_addParser( ScriptContext::eSECTION_SMOOTHING_GROUP, "}", Parser_SmoothingGroupEnd );
	}

	bool Parser_RootObject( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		bool l_bReturn = p_pContext->m_pScene != nullptr;

		if ( !l_bReturn )
		{
			SceneFileParser::ParseError( "Directive <object> : No scene initialised. Enter a scene name", p_pContext );
		}
		else
		{
			// The section changes only on the path that returns true. The two must agree, since
			// true makes the parser expect a "{" and run the following lines with the new
			// section's table.
			p_pContext->m_eSection = ScriptContext::eSECTION_OBJECT;
			// Kept for the whole block because Parser_MeshType also names the mesh it creates
			// after the object.
			p_pContext->m_strName = p_strParams;
			// Not part of the scene until the block ends.
			p_pContext->m_pGeometry.reset( new Geometry( p_pContext->m_pScene.get(), std::shared_ptr< Mesh >(), p_pContext->m_pParentNode, p_strParams ) );
		}

		return l_bReturn;
	}

	bool Parser_ObjectParent( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		// The node is looked up in the temporary scene, so its scene_node block has to come
		// earlier in the script. The node receives a bare pointer, and the context goes on owning
		// the geometry until the object block ends.
		if ( !p_pContext->m_pGeometry )
		{
			SceneFileParser::ParseError( "Directive <object::parent> : Geometry not initialised.", p_pContext );
		}
		else if ( std::shared_ptr< SceneNode > l_pNode = p_pContext->GetNode( p_strParams ) )
		{
			// Leaves the node it hung on, so that it is listed (and drawn) once.
			p_pContext->m_pGeometry->Detach();
			l_pNode->AttachObject( p_pContext->m_pGeometry.get() );
		}
		else
		{
			SceneFileParser::ParseError( "Directive <object::parent> : Node " + p_strParams + " does not exist", p_pContext );
		}

		return false;
	}

	bool Parser_ObjectMesh( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		// Opens the section without testing anything. The name is saved for Parser_MeshEnd, which
		// uses it when the block made no mesh. When no "{" follows, the parser runs "}" by itself,
		// so a lone "mesh Box" line still reaches that lookup.
		p_pContext->m_eSection = ScriptContext::eSECTION_MESH;
		p_pContext->m_strName2 = p_strParams;
		return true;
	}

	bool Parser_ObjectEnd( String &, SceneFileContextPtr p_pContext )
	{
		p_pContext->m_eSection = ScriptContext::eSECTION_ROOT;

		if ( p_pContext->m_pGeometry && p_pContext->m_pScene )
		{
			// Whether the scene accepted the geometry is found by reading the name back. If "Box"
			// was already taken, the lookup returns the earlier object, the pointers differ and
			// the new geometry is dropped.
			p_pContext->m_pScene->AddGeometry( p_pContext->m_pGeometry );

			if ( p_pContext->m_pScene->GetGeometry( p_pContext->m_pGeometry->GetName() ) != p_pContext->m_pGeometry )
			{
				// Refused by the scene: no node may keep listing it.
				p_pContext->m_pGeometry->Detach();
				SceneFileParser::ParseError( "Directive <object> : A geometry named " + p_pContext->m_pGeometry->GetName() + " already exists, this one is dropped", p_pContext );
			}
		}

		// The context lets go last. A refused geometry must be off its node by now, because the
		// node was given a bare pointer that does not keep it alive.
		p_pContext->m_pGeometry.reset();
		p_pContext->m_strName.clear();
		return false;
	}

	bool Parser_MeshType( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		if ( !p_pContext->m_pMeshManager )
		{
			SceneFileParser::ParseError( "Directive <mesh::type> : No mesh manager", p_pContext );
		}
		else if ( p_strParams == "custom" )
		{
			// Unlike the primitive types below, "custom" replaces a mesh the block already has.
			// Its submeshes will all come from the script, so none has file normals to keep.
			p_pContext->m_pMesh = p_pContext->m_pMeshManager->CreateMesh( p_pContext->m_strName, std::vector< uint32_t >(), std::vector< float >(), eCustom );
			p_pContext->m_uiKeptSubmeshes = 0;
		}
		else if ( p_pContext->m_pMesh )
		{
			SceneFileParser::ParseWarning( "Directive <mesh::type> : Mesh already initialised => ignored", p_pContext );
		}
		else
		{
			// Parts are read by position: the word, then the face counts, then the sizes. Parts
			// beyond what the form asks for are ignored, while too few are an error.
			std::vector< String > l_arrayParts = p_strParams.Split( " ", 10, true );
			String l_strWord = l_arrayParts.empty() ? String() : l_arrayParts[0];
			PrimitiveForm const * l_pForm = nullptr;

			for ( PrimitiveForm const & l_form : cuPrimitiveForms )
			{
				if ( l_strWord == l_form.m_szWord )
				{
					l_pForm = &l_form;
				}
			}

			std::vector< uint32_t > l_arrayFaces;
			std::vector< float > l_arraySizes;
			bool l_bValid = l_pForm != nullptr;

			if ( !l_bValid )
			{
				SceneFileParser::ParseError( "Directive <mesh::type> : Unknown mesh type : " + l_strWord, p_pContext );
			}
			else if ( l_arrayParts.size() < 1 + l_pForm->m_uiNbInts + l_pForm->m_uiNbReals )
			{
				l_bValid = false;
				SceneFileParser::ParseError( "Directive <mesh::type> : Wrong number of args", p_pContext );
			}

			// l_bValid is tested before l_pForm is used, here and in the next loop, because
			// l_pForm is null for an unknown word. It also stops at the first bad value, so a line
			// gives one error at most.
			for ( uint32_t i = 0; l_bValid && i < l_pForm->m_uiNbInts; ++i )
			{
				String const & l_strPart = l_arrayParts[1 + i];
				int l_iValue = l_strPart.ToInt();
				// The least value is 0 or 1, so a negative count is refused before the cast below,
				// which would turn -1 into 4294967295.
				l_bValid = l_iValue >= l_pForm->m_iMinInt;

				if ( l_bValid )
				{
					l_arrayFaces.push_back( uint32_t( l_iValue ) );
				}
				else
				{
					SceneFileParser::ParseError( "Directive <mesh::type> : Wrong face count : " + l_strPart, p_pContext );
				}
			}

			for ( uint32_t i = 0; l_bValid && i < l_pForm->m_uiNbReals; ++i )
			{
				String const & l_strPart = l_arrayParts[1 + l_pForm->m_uiNbInts + i];
				float l_fValue = l_strPart.ToFloat();
				// Refuses zero, infinity and NaN. A negative size passes.
				l_bValid = std::isfinite( l_fValue ) && l_fValue != 0.0f;

				if ( l_bValid )
				{
					l_arraySizes.push_back( l_fValue );
				}
				else
				{
					SceneFileParser::ParseError( "Directive <mesh::type> : Wrong size : " + l_strPart, p_pContext );
				}
			}

			// Comes after the loops because the estimate needs all the counts, and before
			// CreateMesh so that an oversized request never reaches the generator.
			if ( l_bValid && EstimateFaces( l_pForm->m_eType, l_arrayFaces ) > MaxScriptPrimitiveFaces )
			{
				l_bValid = false;
				String l_strMessage( "Directive <mesh::type> : Too many faces, a primitive may have " );
				l_strMessage << static_cast< unsigned long long >( MaxScriptPrimitiveFaces );
				l_strMessage += " at most";
				SceneFileParser::ParseError( l_strMessage, p_pContext );
			}

			if ( l_bValid )
			{
				// Named after the object, not after the name given to mesh.
				p_pContext->m_pMesh = p_pContext->m_pMeshManager->CreateMesh( p_pContext->m_strName, l_arrayFaces, l_arraySizes, l_pForm->m_eType );
				p_pContext->m_uiKeptSubmeshes = 0;

				if ( !p_pContext->m_pMesh )
				{
					SceneFileParser::ParseError( "Directive <mesh::type> : Can't create mesh " + p_pContext->m_strName, p_pContext );
				}
			}
		}

		return false;
	}

	bool Parser_MeshFile( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		std::shared_ptr< Mesh > l_pMesh;

		// The mesh pointer is declared outside the block, so it is still empty after an exception
		// and the test further down reports both kinds of failure with one message.
		try
		{
			MeshLoader l_loader;
			l_pMesh = l_loader.LoadFromFile( p_pContext->m_pMeshManager, p_pContext->GetScriptRelativePath( p_strParams ) );
		}
		catch ( std::exception const & )
		{
			// The file cannot be opened: reported below as any other failure.
		}

		// Assigned even when the load failed: a mesh made by an earlier line of the block is then
		// dropped, and a following submesh line reports that there is no mesh.
		p_pContext->m_pMesh = l_pMesh;
		// The file holds the normals it was saved with.
		p_pContext->m_uiKeptSubmeshes = l_pMesh ? l_pMesh->GetNbSubmeshes() : 0;

		if ( !l_pMesh )
		{
			SceneFileParser::ParseError( "Directive <mesh::file> : Can't load mesh file " + p_strParams, p_pContext );
		}

		return false;
	}

	bool Parser_MeshMaterial( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		if ( !p_pContext->m_pMesh )
		{
			SceneFileParser::ParseError( "Directive mesh::<material> : Mesh not initialised", p_pContext );
		}
		else if ( std::shared_ptr< Material > l_pMaterial = FindMaterial( "mesh::material", p_strParams, p_pContext ) )
		{
			// Reaches the submeshes that exist at this moment. One opened later in the block needs
			// its own material line.
			for ( uint32_t i = 0; i < p_pContext->m_pMesh->GetNbSubmeshes(); ++i )
			{
				if ( std::shared_ptr< Submesh > l_pSubmesh = p_pContext->m_pMesh->GetSubmesh( i ) )
				{
					l_pSubmesh->SetMaterial( l_pMaterial );
				}
			}
		}

		return false;
	}

	bool Parser_MeshSubmesh( String &, SceneFileContextPtr p_pContext )
	{
		bool l_bReturn = p_pContext->m_pMesh != nullptr;

		if ( !l_bReturn )
		{
			SceneFileParser::ParseError( "Directive <mesh::submesh> : Mesh not initialised", p_pContext );
		}
		else
		{
			p_pContext->m_eSection = ScriptContext::eSECTION_SUBMESH;
			// Parser_MeshEnd tells file submeshes from script ones by index, so it relies on new
			// submeshes coming after those read from the file.
			p_pContext->m_pSubmesh = p_pContext->m_pMesh->CreateSubmesh( 0 );
		}

		return l_bReturn;
	}

	bool Parser_MeshEnd( String &, SceneFileContextPtr p_pContext )
	{
		p_pContext->m_eSection = ScriptContext::eSECTION_OBJECT;

		if ( p_pContext->m_pMesh )
		{
			// Zero means that no submesh came from a file, so the whole mesh can be computed in
			// one call.
			if ( p_pContext->m_uiKeptSubmeshes == 0 )
			{
				p_pContext->m_pMesh->ComputeNormals( false );
			}
			else
			{
				// Submeshes read from a file keep the normals it holds (and get the face normals it does not
				// hold); the script's own submeshes get theirs computed.
				for ( uint32_t i = 0; i < p_pContext->m_pMesh->GetNbSubmeshes(); ++i )
				{
					if ( std::shared_ptr< Submesh > l_pSubmesh = p_pContext->m_pMesh->GetSubmesh( i ) )
					{
						// With two submeshes read from a file and one added by the script, indices
						// 0 and 1 take the first branch and index 2 the second.
						if ( i < p_pContext->m_uiKeptSubmeshes )
						{
							l_pSubmesh->ComputeFlatNormals();
						}
						else
						{
							l_pSubmesh->ComputeNormals();
						}
					}
				}
			}

			// Computing the normals overwrote the corners the script gave.
			for ( ScriptContext::CornerVector const & l_vector : p_pContext->m_arrayCornerVectors )
			{
				// Entries are given again in script order, so when a corner was set twice the
				// later value wins, as it did on first reading.
				SetCornerVector( l_vector );
			}
		}
		else if ( !p_pContext->m_strName2.empty() && p_pContext->m_pMeshManager )
		{
			// A mesh line without a block of its own (as the scene writer gives it) names a known mesh.
			p_pContext->m_pMesh = p_pContext->m_pMeshManager->GetElementByName( p_pContext->m_strName2 );
		}

		// The mesh may have been built by the block or found by name. With neither, the geometry
		// is left as it was and nothing is logged.
		if ( p_pContext->m_pMesh && p_pContext->m_pGeometry )
		{
			p_pContext->m_pGeometry->SetMesh( p_pContext->m_pMesh );
		}

		// All of this belongs to the block just closed. Corner vectors left behind would keep its
		// faces alive and be written to them again at the end of the next mesh; a leftover name
		// could give the next object the wrong mesh.
		p_pContext->m_pMesh.reset();
		p_pContext->m_uiKeptSubmeshes = 0;
		p_pContext->m_strName2.clear();
		p_pContext->m_arrayCornerVectors.clear();
		return false;
	}

	bool Parser_SubmeshMaterial( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		if ( CheckSubmesh( "material", p_pContext ) )
		{
			if ( std::shared_ptr< Material > l_pMaterial = FindMaterial( "submesh::material", p_strParams, p_pContext ) )
			{
				p_pContext->m_pSubmesh->SetMaterial( l_pMaterial );
			}
		}

		return false;
	}

	bool Parser_SubmeshVertex( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		if ( CheckSubmesh( "vertex", p_pContext ) )
		{
			Point< float, 3 > l_ptVertex;

			// Faces refer to points by their position in the submesh, the first being 0. A line
			// that cannot be read adds no point, so the vertices after it sit one position lower
			// than their place in the script.
			if ( ParseVector( p_strParams, l_ptVertex, p_pContext ) )
			{
				p_pContext->m_pSubmesh->AddPoint( l_ptVertex );
			}
		}

		return false;
	}

	bool Parser_SubmeshSmoothingGroup( String &, SceneFileContextPtr p_pContext )
	{
		bool l_bReturn = CheckSubmesh( "smoothing_group", p_pContext );

		if ( l_bReturn )
		{
			p_pContext->m_eSection = ScriptContext::eSECTION_SMOOTHING_GROUP;
			p_pContext->m_pSubmesh->AddSmoothingGroup();
			// The new group's index plus one, as groups are numbered from 1.
			p_pContext->m_uiSmoothingGroup = p_pContext->m_pSubmesh->GetNbSmoothGroups();
		}

		return l_bReturn;
	}

	bool Parser_SubmeshEnd( String &, SceneFileContextPtr p_pContext )
	{
		p_pContext->m_eSection = ScriptContext::eSECTION_MESH;

		if ( p_pContext->m_pSubmesh )
		{
			// Left to the end of the block, when its points and faces are complete. The mesh still
			// reaches the submesh by index afterwards; just the context's reference goes.
			p_pContext->m_pSubmesh->GenerateBuffers();
		}

		p_pContext->m_pSubmesh.reset();
		return false;
	}

	bool Parser_SmoothingGroupFace( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		if ( std::shared_ptr< SmoothingGroup > l_pGroup = CheckGroup( "face", p_pContext ) )
		{
			// The corners are counted at spaces only, and read at any separator.
			TextPart l_parts[11];
			uint32_t l_uiNbParts = SplitParts( p_strParams, " ", 10, l_parts );
			uint32_t l_uiGroup = p_pContext->m_uiSmoothingGroup - 1;
			// Cleared before anything can fail, so that after a refused face the next uv, normals
			// or tangents line finds no face instead of altering the previous one.
			p_pContext->m_iFace1 = -1;
			p_pContext->m_iFace2 = -1;

			if ( l_uiNbParts < 4 )
			{
				Point< int, 3 > l_ptFace;

				// The order of the three tests matters: the numbers must be read before they are
				// checked, and AddFace must not see an index outside the submesh. The first
				// failure skips the rest.
				if ( ParseVector( p_strParams, l_ptFace, p_pContext )
					&& CheckPointIndices( l_ptFace, p_pContext )
					&& p_pContext->m_pSubmesh->AddFace( uint32_t( l_ptFace[0] ), uint32_t( l_ptFace[1] ), uint32_t( l_ptFace[2] ), l_uiGroup ) )
				{
					// The new face is the last of the group: if the group had 4 faces it now has
					// 5, and the index is 4.
					p_pContext->m_iFace1 = int32_t( l_pGroup->GetNbFaces() ) - 1;
				}
			}
			else
			{
				Point< int, 4 > l_ptFace;

				if ( ParseVector( p_strParams, l_ptFace, p_pContext )
					&& CheckPointIndices( l_ptFace, p_pContext )
					&& p_pContext->m_pSubmesh->AddQuadFace( uint32_t( l_ptFace[0] ), uint32_t( l_ptFace[1] ), uint32_t( l_ptFace[2] ), uint32_t( l_ptFace[3] ), l_uiGroup, Point< float, 3 >( 0.0f, 0.0f, 0.0f ), Point< float, 3 >( 1.0f, 1.0f, 1.0f ) ) )
				{
					// A quadrangle adds two triangles at the end of the group: going from 4 faces
					// to 6 gives indices 4 and 5. Having both set is what lets the following lines
					// fill the second triangle.
					p_pContext->m_iFace1 = int32_t( l_pGroup->GetNbFaces() ) - 2;
					p_pContext->m_iFace2 = p_pContext->m_iFace1 + 1;
				}
			}
		}

		return false;
	}

	bool Parser_SmoothingGroupFaceUV( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		if ( std::shared_ptr< SmoothingGroup > l_pGroup = CheckGroup( "uv", p_pContext ) )
		{
			FaceNumbers l_arrayValues = FaceValues( p_strParams, "uv", p_pContext );
			std::shared_ptr< Face > l_pFace1 = GetFace( *l_pGroup, p_pContext->m_iFace1 );
			std::shared_ptr< Face > l_pFace2 = GetFace( *l_pGroup, p_pContext->m_iFace2 );

			// Two numbers per corner: six serve a triangle and eight a quadrangle. These values
			// are not recorded for the end of the mesh block, as normals and tangents are.
			if ( l_arrayValues.size() >= 6 && l_pFace1 )
			{
				l_pFace1->SetVertexTexCoords( 0, l_arrayValues[0], l_arrayValues[1], true );
				l_pFace1->SetVertexTexCoords( 1, l_arrayValues[2], l_arrayValues[3], true );
				l_pFace1->SetVertexTexCoords( 2, l_arrayValues[4], l_arrayValues[5], true );
			}

			// The second triangle takes corners a, c and d, whose pairs start at 0, 4 and 6; b, at
			// 2, belongs to the first triangle alone.
			if ( l_arrayValues.size() >= 8 && l_pFace2 )
			{
				l_pFace2->SetVertexTexCoords( 0, l_arrayValues[0], l_arrayValues[1], true );
				l_pFace2->SetVertexTexCoords( 1, l_arrayValues[4], l_arrayValues[5], true );
				l_pFace2->SetVertexTexCoords( 2, l_arrayValues[6], l_arrayValues[7], true );
			}
		}

		return false;
	}

	bool Parser_SmoothingGroupFaceNormals( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		SetFaceVectors( "normals", false, p_strParams, p_pContext );
		return false;
	}

	bool Parser_SmoothingGroupFaceTangents( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		SetFaceVectors( "tangents", true, p_strParams, p_pContext );
		return false;
	}

	bool Parser_SmoothingGroupEnd( String &, SceneFileContextPtr p_pContext )
	{
		p_pContext->m_eSection = ScriptContext::eSECTION_SUBMESH;
		// Group 0 makes CheckGroup refuse until another group opens. The face indices count within
		// one group, so keeping them would point at unrelated faces of the next one.
		p_pContext->m_uiSmoothingGroup = 0;
		p_pContext->m_iFace1 = -1;
		p_pContext->m_iFace2 = -1;
		return false;
	}
}

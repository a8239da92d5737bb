#pragma once

#include "Trivet3D/main/Importer.h"

#include "trivetutils/Path.h"
#include "trivetutils/Point.h"
#include "trivetutils/Quaternion.h"
#include "trivetutils/String.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace Trivet3D
{
	class Material;
	class SceneManager;

	//! What an import builds, held apart from the engine until the whole file has been read.
	/*!
	An importer fills the staged materials, meshes, nodes, geometries and cameras while it reads; Commit then
	builds and registers them all at once. A file that fails is dropped with its session, so the engine is
	left as it was. Names already registered keep their objects: an existing material is used unchanged, an
	existing mesh receives the new submeshes, an existing node or geometry is reused.
	*/
	class ImportSession
	{
	public:
		struct Material
		{
			Trivet::String m_strName;
			float m_afAmbient[4] = { 0.0f, 0.0f, 0.0f, 1.0f };
			float m_afDiffuse[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
			float m_afSpecular[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
			float m_afEmissive[4] = { 0.0f, 0.0f, 0.0f, 1.0f };
			bool m_bAmbient = false;
			bool m_bDiffuse = false;
			bool m_bSpecular = false;
			bool m_bEmissive = false;
			float m_fShininess = 0.0f;
			bool m_bShininess = false;
			bool m_bDoubleFace = false;
			float m_fAlpha = 1.0f;
			bool m_bAlpha = false;
			//! The file of the texture, found already; empty for none.
			Trivet::String m_strTexture;
			//! The texture unit's primary colour becomes white.
			bool m_bWhiteTexture = false;
		};

		struct Face
		{
			uint32_t m_auiIndex[3];
			float m_afUV[6];
			bool m_bUV;
		};

		struct Submesh
		{
			//! x, y, z of each point.
			std::vector< float > m_arrayPoints;
			std::vector< Face > m_arrayFaces;
			//! Index of a staged material, or -1.
			int m_iMaterial = -1;
			//! Else a material registered before the import, by name; empty for none.
			Trivet::String m_strMaterial;
		};

		struct Mesh
		{
			Trivet::String m_strName;
			std::deque< Submesh > m_arraySubmeshes;
		};

		struct Node
		{
			Trivet::String m_strName;
			Trivet::Math::Point< float, 3 > m_ptPosition;
			Trivet::Math::Quaternion m_qOrientation;
			Trivet::Math::Point< float, 3 > m_ptScale = Trivet::Math::Point< float, 3 >( 1.0f, 1.0f, 1.0f );
		};

		struct Geometry
		{
			Trivet::String m_strName;
			size_t m_uiMesh;
			Trivet::String m_strNode;
		};

		struct Camera
		{
			Trivet::String m_strName;
			Trivet::String m_strNode;
			float m_fNear;
			float m_fFar;
			float m_fFovY;
		};

	public:
		//! p_szLoader names the importer in the log lines.
		ImportSession( SceneManager * p_pManager, char const * p_szLoader );

		//! The scene "MainScene"; empty, with the error logged, when the manager has none.
		Importer::ScenePtr FindScene()const;
		//! The scene, as FindScene, then the whole file into p_arrayBytes, as ModelFiles::ReadAll: false, with
		//! the reason logged, when either fails.
		bool Open( Trivet::Utils::Path const & p_file, Importer::ScenePtr & p_pScene, std::vector< unsigned char > & p_arrayBytes )const;

		size_t AddMaterial( Trivet::String const & p_strName );
		Material & GetMaterial( size_t p_uiIndex ) { return m_arrayMaterials[p_uiIndex]; }
		size_t GetNbMaterials()const { return m_arrayMaterials.size(); }
		//! The staged material of that name, or -1.
		int FindMaterial( Trivet::String const & p_strName )const;
		//! Whether the engine holds a material of that name already.
		bool IsRegisteredMaterial( Trivet::String const & p_strName )const;

		size_t AddMesh( Trivet::String const & p_strName );
		Mesh & GetMesh( size_t p_uiIndex ) { return m_arrayMeshes[p_uiIndex]; }
		//! The staged mesh of that name, or -1.
		int FindMesh( Trivet::String const & p_strName )const;
		//! Whether the engine holds a mesh of that name already.
		bool IsRegisteredMesh( Trivet::String const & p_strName )const;

		void AddNode( Node const & p_node ) { m_arrayNodes.push_back( p_node ); }
		void AddGeometry( Geometry const & p_geometry ) { m_arrayGeometries.push_back( p_geometry ); }
		void AddCamera( Camera const & p_camera ) { m_arrayCameras.push_back( p_camera ); }

		//! Drops the faces of a submesh whose indices lie outside its points, with one warning for them all.
		void CheckFaces( Submesh & p_submesh, Trivet::String const & p_strWhere );

		//! Builds and registers everything staged, in the scene, and enters the geometries in p_table.
		void Commit( Importer::ScenePtr const & p_pScene, Importer::GeometryPtrStrMap & p_table );

		//! Logs "<loader> :: _import - <file>: <reason>" as an error.
		void LogFailure( Trivet::String const & p_strFile, Trivet::String const & p_strReason )const;
		void LogWarning( Trivet::String const & p_strFile, Trivet::String const & p_strReason )const;

	private:
		std::shared_ptr< Trivet3D::Material > _commitMaterial( Material const & p_material );

	private:
		SceneManager * m_pManager;
		Trivet::String m_strLoader;
		std::deque< Material > m_arrayMaterials;
		std::deque< Mesh > m_arrayMeshes;
		std::vector< Node > m_arrayNodes;
		std::vector< Geometry > m_arrayGeometries;
		std::vector< Camera > m_arrayCameras;
	};
}

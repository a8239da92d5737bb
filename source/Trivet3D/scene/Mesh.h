#pragma once

#include "Trivet3D/scene/SmoothingGroup.h"

#include "trivetutils/CubeBox.h"
#include "trivetutils/MemoryTraced.h"
#include "trivetutils/Resource.h"
#include "trivetutils/Serialisable.h"
#include "trivetutils/SphereBox.h"
#include "trivetutils/String.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Trivet3D
{
	class BinaryReader;
	class BinaryWriter;
	class MaterialManager;
	class MeshLoader;
	class MeshManager;
	class Subdivider;
	class Submesh;

	//! What built a mesh: a custom one, or one of the primitive generators.
	typedef enum : int
	{
		eCustom = 0,
		eCone = 1,
		eCylinder = 2,
		eSphere = 3,
		eCube = 4,
		eTorus = 5,
		ePlane = 6,
		eIcosaedron = 7,
		eProjection = 8,
		eNbMeshTypes = 9,
	} eMESH_TYPE;

	//! A named piece of geometry: its submeshes, a type, the union of their bounding volumes, and whether
	//! its GPU buffers are initialised.
	class Mesh
		: public Trivet::Utils::Serialisable
		, public Trivet::Resources::Resource< Mesh >
		, public MemoryTraced< Mesh >
	{
		friend class MeshLoader;
		friend class MeshManager;

	public:
		typedef std::shared_ptr< Submesh > SubmeshPtr;
		typedef std::vector< SubmeshPtr > SubmeshPtrArray;

	public:
		//! Bound to the registry (may be null) but not registered in it.
		Mesh( ManagerType * p_pManager, Trivet::String const & p_strName );
		//! Shares the other's submeshes.
		Mesh( Mesh const & p_other );
		Mesh & operator=( Mesh const & p_other );
		~Mesh()override;

		eMESH_TYPE GetMeshType()const { return m_eMeshType; }
		void SetMeshType( eMESH_TYPE p_eType ) { m_eMeshType = p_eType; }
		bool IsModified()const { return m_bModified; }
		void SetModified( bool p_bModified ) { m_bModified = p_bModified; }
		//! The submeshes' buffers are initialised.
		bool IsOk()const { return m_pOk->load(); }
		//! Whether a threaded subdivision of one of its submeshes runs (Submesh::IsDividing).
		bool IsDividing()const;
		Trivet::Math::CubeBox & GetCubeBox();
		Trivet::Math::CubeBox const & GetCubeBox()const;
		Trivet::Math::SphereBox & GetSphere();
		Trivet::Math::SphereBox const & GetSphere()const;

		//! A new submesh with that many smoothing groups, appended.
		SubmeshPtr CreateSubmesh( uint32_t p_uiNbGroups );
		//! Empty past the end.
		SubmeshPtr GetSubmesh( uint32_t p_uiIndex )const;
		uint32_t GetNbSubmeshes()const { return uint32_t( m_submeshes.size() ); }
		uint32_t GetNbFaces()const;
		//! The points of the submeshes, not their buffer vertices.
		uint32_t GetNbVertex()const;

		//! Each submesh's volumes, then the union box and the sphere around it; nothing without submeshes.
		void ComputeContainers();
		void ComputeFlatNormals();
		void ComputeSmoothNormals();
		//! Flat then smooth normals of every submesh; the flag is for derived meshes.
		virtual void ComputeNormals( bool p_bReverted = false );
		//! Applies the mode to every submesh, then ComputeContainers.
		void SetNormals( eNORMALS_MODE p_eMode );
		//! Has every submesh's renderer upload its buffers; the mesh is ready afterwards.
		void InitialiseBuffers();
		//! Refines one submesh with the divider around the mesh's centre; false for an index out of range.
		//! A threaded run leaves the mesh not ready until the divider's rebuild has been applied on the
		//! render thread (the divider's event-applied function is set for it).
		virtual bool Subdivide( uint32_t p_uiIndex, std::shared_ptr< Subdivider > const & p_pDivider, bool p_bThreaded = false );
		//! Builds the submeshes of a generated mesh; nothing for a plain one.
		virtual void GeneratePoints();

		//! Empties the submesh list.
		void Cleanup();
		//! A plain mesh of the same type with a clone of every submesh; not registered.
		std::shared_ptr< Mesh > Clone( Trivet::String const & p_strName )const;

		//! The mesh record: name, type, submesh count and submesh records.
		bool Save( Trivet::Utils::File & p_file )const override;
		bool Save( BinaryWriter & p_writer )const;
		bool Load( Trivet::Utils::File & p_file ) override;
		bool Load( BinaryReader & p_reader, MaterialManager const * p_pMaterials = nullptr );

	protected:
		//! The record after the name: type, submesh count, submeshes. Each submesh whose recorded material is
		//! registered in the material registry (when one is given) gets that material.
		bool _loadContent( BinaryReader & p_reader, MaterialManager const * p_pMaterials );

		//! Helpers of the generated meshes.
		//! The face (a, b, c) with those corner texture coordinates, or (a, c, b) when reversed.
		static void _addTriangle( Submesh & p_submesh, uint32_t p_a, uint32_t p_b, uint32_t p_c, uint32_t p_uiGroup, Trivet::Math::Point< float, 2 > const & p_uvA, Trivet::Math::Point< float, 2 > const & p_uvB, Trivet::Math::Point< float, 2 > const & p_uvC, bool p_bReversed );
		//! The quad (a, b, c, d) as Submesh::AddQuadFace makes it, each triangle reversed when asked.
		static void _addQuad( Submesh & p_submesh, uint32_t p_a, uint32_t p_b, uint32_t p_c, uint32_t p_d, uint32_t p_uiGroup, Trivet::Math::Point< float, 3 > const & p_ptMin, Trivet::Math::Point< float, 3 > const & p_ptMax, bool p_bReversed );
		//! A size a generator can work with: finite and not null.
		static bool _isUsableSize( float p_fSize );
		//! Logs why the generator produces nothing; returns false.
		bool _refuse( char const * p_szKind, Trivet::String const & p_strReason )const;

	public:
		//! The most faces a generator builds; larger requests are refused.
		static constexpr uint64_t MaxGeneratedFaces = uint64_t( 1 ) << 22;

	protected:
		eMESH_TYPE m_eMeshType;
		bool m_bModified;
		struct Volumes;
		//! The bounding volumes, made on first need: a mesh read with no submesh stays small.
		std::unique_ptr< Volumes > m_pVolumes;
		SubmeshPtrArray m_submeshes;
		//! The ready flag; shared with the function that sets it again after a threaded subdivision, which
		//! may run after the mesh is gone.
		std::shared_ptr< std::atomic< bool > > m_pOk;
	};
}

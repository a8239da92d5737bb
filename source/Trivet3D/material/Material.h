#pragma once

#include "Trivet3D/material/Pass.h"
#include "Trivet3D/render_system/PrimitiveType.h"

#include "trivetutils/MemoryTraced.h"
#include "trivetutils/Resource.h"
#include "trivetutils/Serialisable.h"
#include "trivetutils/String.h"

#include <memory>
#include <mutex>
#include <vector>

namespace Trivet3D
{
	class MaterialManager;

	//! A named, ordered list of passes; drawing with a material draws once per pass.
	/*!
	The pass list has a lock of its own: the host's thread may add or remove passes (a script block of a
	registered name, a loaded file) while the render thread draws them. The lock is held only while the list
	is read or changed, never while a pass runs: the operations over every pass work on a copy of the list.
	Materials are held by shared pointers (the manager's registry and queues among them).
	*/
	class Material
		: public Trivet::Utils::Serialisable
		, public Trivet::Utils::Textable
		, public Trivet::Resources::Resource< Material >
		, public MemoryTraced< Material >
		, public std::enable_shared_from_this< Material >
	{
	public:
		typedef std::vector< PassPtr > PassPtrArray;

	public:
		//! A material of that manager (which may be null) with p_iNbPasses new passes (none for 0 or less).
		Material( MaterialManager * p_pManager, Trivet::String const & p_strName, int p_iNbPasses );
		//! Shares the use count and the passes.
		Material( Material const & p_other );
		Material & operator=( Material const & p_other );
		~Material()override;

		//! Appends a new pass of this material.
		PassPtr CreatePass();
		//! Appends the pass and makes this material its parent.
		void AddPass( PassPtr const & p_pPass );
		//! The pass, or an empty pointer for an index beyond the passes.
		PassPtr GetPass( unsigned int p_uiIndex )const;
		//! Erases the pass; false for an index beyond the passes.
		bool DestroyPass( unsigned int p_uiIndex );
		unsigned int GetNbPasses()const;
		MaterialManager * GetMaterialManager()const { return m_pMaterialManager; }

		//! Every pass, in order (first pass first, also for EndRender).
		void Initialise();
		void Render( ePRIMITIVE_TYPE p_eDisplayMode );
		void Render2D();
		void EndRender();

		bool Write( Trivet::Utils::File & p_file )const override;
		bool Read( Trivet::Utils::File & p_file )override;
		bool Save( Trivet::Utils::File & p_file )const override;
		//! Renames the material to the stored name (unless another registered material has it) and appends
		//! the stored passes.
		bool Load( Trivet::Utils::File & p_file )override;

	private:
		//! A copy of the pass list, taken under the lock.
		PassPtrArray _getPasses()const;

	private:
		//! Not owned.
		MaterialManager * m_pMaterialManager;
		PassPtrArray m_arrayPasses;
		//! Guards m_arrayPasses.
		mutable std::mutex m_mutexPasses;
	};

	typedef std::shared_ptr< Material > MaterialPtr;
}
